#pragma once
// One shop row written as a statement: each column is given together with the
// text of its value (a literal already escaped, a number, null, a date
// function), so a column and its value cannot drift apart the way two
// parallel lists do.
//
//   FilaTienda(QStringLiteral("ps_image")).Con(QStringLiteral("id_image"), 7)
//       .Con(QStringLiteral("cover"), QStringLiteral("1")).Insercion()
//   gives "INSERT INTO ps_image (id_image,cover) VALUES (7,1)".
//
// The text has no "||" at its end: the caller adds it where the statements
// file needs it.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How an INSERT is spaced. The shop accepts any spacing; each statement has
// one fixed spacing, so its text is the same in every batch.
struct FormaInsercion {
    QString trasTabla = QStringLiteral(" ");      // between the table name and "("
    QString entreColumnas = QStringLiteral(",");  // between two column names
    QString antesDeValues = QStringLiteral(" ");  // between ")" and "VALUES"
};

class FilaTienda {
  public:
    explicit FilaTienda(QString tabla);

    // Adds a column with the text of its value, written as given.
    FilaTienda& Con(const QString& columna, const QString& valor);
    // Adds a column with a whole number.
    FilaTienda& Con(const QString& columna, qint64 valor);

    // "INSERT INTO tabla (a,b) VALUES (x,y)", spaced as `forma` says.
    QString Insercion(const FormaInsercion& forma = {}) const;
    // "INSERT INTO tabla (a,b) SELECT x,y": the values are read by a query
    // whose FROM part the caller appends. `select` is the keyword as the
    // statement's fixed text spells it.
    QString InsercionSelect(const QString& select = QStringLiteral("SELECT")) const;
    // "UPDATE tabla SET a=x,b=y", then " WHERE condicion" when one is given.
    QString Actualizacion(const QString& condicion = {}) const;

    const QString& Tabla() const { return tabla_; }
    qsizetype Columnas() const { return columnas_.size(); }

  private:
    QStringList Nombres() const;
    QString Valores() const;

    QString tabla_;
    QList<QPair<QString, QString>> columnas_;
};
