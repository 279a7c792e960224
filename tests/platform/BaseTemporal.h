#pragma once
// A new company database in a private temporary folder, open through the Jet
// connection string as the program opens it. Each test makes its own.

#include <QTemporaryDir>
#include <ostream>

#include "platform/access/Access.h"
#include "platform/db/Database.h"

class BaseTemporal {
  public:
    BaseTemporal() {
        fichero_ = carpeta_.filePath(QStringLiteral("BD000001.mdb"));
        jet::CreaBaseDatos(fichero_);
        conexion_.Open(CadenaJet(fichero_));
    }

    static QString CadenaJet(const QString& fichero) {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + fichero;
    }

    db::Connection& con() { return conexion_; }
    const QString& fichero() const { return fichero_; }
    QString ruta(const QString& nombre) const { return carpeta_.filePath(nombre); }

    // Runs each statement in turn.
    void Ejecuta(std::initializer_list<const char*> sentencias) {
        for (const char* s : sentencias) conexion_.Execute(QString::fromUtf8(s));
    }

    // First column of the first row, read through the recordset.
    QVariant Valor(const QString& sql) {
        auto rs = conexion_.OpenRecordset(sql);
        if (rs->Eof()) return QVariant();
        return rs->Value(0);
    }

    // One column of every row, as text joined by "|".
    QString Columna(const QString& sql, int col = 0) {
        auto rs = conexion_.OpenRecordset(sql);
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->Value(col);
            out.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return out.join(QLatin1Char('|'));
    }

  private:
    QTemporaryDir carpeta_;
    QString fichero_;
    db::Connection conexion_;
};
