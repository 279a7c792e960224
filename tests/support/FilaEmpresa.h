#pragma once
// The settings row (M_EMPRESA) of a test company whose shop is a test shop on
// the test servers: the servers' database and FTP accounts, the shop's folder
// and web address, prefix "ps_", articles in M_ARTIC, published articles
// marked "S", shop language 1 as the default and the shop's schema level.
// A test adds or replaces the columns its case needs, then writes the row:
//
//     FilaEmpresa fila(QStringLiteral("000001"), tienda, GetParam());
//     fila.Pon("PS_TABLAFAM", Literal("M_FAMILIA")).Pon("PS_MODOCONFIGURADOR", "False");
//     fila.Graba(empresa);   // or run fila.Insert() by other means

#include <QList>
#include <QPair>
#include <QString>

class TiendaPrueba;

class FilaEmpresa {
  public:
    // version: 0 for PrestaShop 1.6.0, 1 for 1.6.1.
    FilaEmpresa(const QString& codigo, const TiendaPrueba& tienda, int version);

    // Sets a column to an Access literal written as SQL ("'texto'", "False",
    // "3"); a column already in the row (any case) gets the new value.
    FilaEmpresa& Pon(const QString& columna, const QString& literal);

    // The INSERT INTO M_EMPRESA statement of the row.
    QString Insert() const;
    // Runs it on the company file.
    void Graba(const QString& fichero) const;

    // A text as an Access literal: 'l''outlet'.
    static QString Literal(const QString& texto);

  private:
    QList<QPair<QString, QString>> columnas_;
};
