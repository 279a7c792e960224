#pragma once
// An environment variable set (or unset, for a null value) for one test and
// put back as it was when the guard goes (unset again when it was not set).

#include <QByteArray>
#include <QtGlobal>

class VariableEntorno {
  public:
    VariableEntorno(const char* nombre, const char* valor)
        : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre)) {
        if (valor)
            qputenv(nombre, valor);
        else
            qunsetenv(nombre);
    }
    VariableEntorno(const char* nombre, const QByteArray& valor)
        : VariableEntorno(nombre, valor.constData()) {}
    ~VariableEntorno() {
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }
    VariableEntorno(const VariableEntorno&) = delete;
    VariableEntorno& operator=(const VariableEntorno&) = delete;

  private:
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};
