#pragma once
// One shop row written as a statement: each column is given together with its
// value, so a column and its value cannot drift apart the way two parallel
// lists do.
//
//   FilaTienda(QStringLiteral("ps_image")).Con(QStringLiteral("id_image"), 7)
//       .Con(QStringLiteral("legend"), ValorTienda::Texto(leyenda)).Insercion()
//   gives "INSERT INTO ps_image (id_image,legend) VALUES (7,'...')".
//
// The text has no "||" at its end: the caller adds it where the statements
// file needs it.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <cstddef>
#include <type_traits>

// The integer types a number is given in: a bool or a character is no number.
template <typename T>
concept NumeroEntero = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                       !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                       !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// The value of one column as the statement writes it. A whole number is given
// as it is; every other form is made by name, and no text becomes one by
// itself: a text read from the ERP reaches a statement escaped (Texto), and a
// QString given where a value is expected does not compile.
class ValorTienda {
  public:
    // How a Null is spelt: "null", "NULL" or "Null" (each statement keeps
    // its own); any other text does not compile.
    struct GrafiaNulo {
        template <std::size_t N>
        consteval GrafiaNulo(const char (&escrito)[N]) : texto(escrito) {
            static_assert(N == 5, "a Null is spelt with four letters");
            const char* nulo = "null";
            for (std::size_t i = 0; i < 4; ++i)
                if ((escrito[i] | 0x20) != nulo[i]) throw "a Null is spelt null, NULL or Null";
        }
        const char* texto;
    };

    // A whole number, in plain decimal: no number can be read as SQL, so it
    // needs no name.
    template <NumeroEntero T>
    ValorTienda(T numero)
        : sql_(std::is_signed_v<T> ? QString::number(static_cast<qint64>(numero))
                                   : QString::number(static_cast<quint64>(numero))) {}

    // A text as a string literal, quotes included, escaped as LiteralMySQL
    // does.
    static ValorTienda Texto(const QString& texto);
    // A decimal as TextoDecimal writes it: "." as point, no trailing zeros,
    // never an exponent.
    static ValorTienda Decimal(double numero);
    // A number that is already text: one the ERP's number reader checked, or
    // an id the shop gave. The caller vouches that it is a number.
    static ValorTienda NumeroEnTexto(const QString& numero);
    // A date as FechaSQL writes it in the current dialect.
    static ValorTienda Fecha(const QVariant& fecha);
    // Null, spelt "null" unless the statement spells it otherwise.
    static ValorTienda Nulo(GrafiaNulo grafia = "null");
    // SQL written in the program: a column, a function, a sub-select.
    template <std::size_t N>
    static ValorTienda Sql(const char (&sql)[N]) {
        return ValorTienda(QString::fromUtf8(sql, N - 1));
    }
    // SQL the program puts together from its own parts (a date function it
    // formatted, an expression around a number); never a text of the ERP.
    static ValorTienda SqlArmado(const QString& sql);

    // The value as the statement writes it.
    const QString& Escrito() const { return sql_; }

  private:
    explicit ValorTienda(QString sql) : sql_(std::move(sql)) {}

    QString sql_;
};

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

    // Adds a column with its value.
    FilaTienda& Con(const QString& columna, const ValorTienda& valor);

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
