#pragma once
// Another program writing to a database file: while an EscrituraBloqueada
// lives it holds the file's write lock from a connection of its own, so the
// program's next write fails ("database is locked") once its wait is over;
// reads still go through.

#include <QString>

class EscrituraBloqueada {
  public:
    explicit EscrituraBloqueada(const QString& fichero);
    ~EscrituraBloqueada();
    EscrituraBloqueada(const EscrituraBloqueada&) = delete;
    EscrituraBloqueada& operator=(const EscrituraBloqueada&) = delete;

    bool Bloqueada() const { return bloqueada_; }

  private:
    QString nombre_;
    bool bloqueada_ = false;
};
