#pragma once
// Access SQL to MySQL, as a text rewriter. The pure forms take the dialect;
// the procedures the program calls read gTipoBD.
// Quoted string literals (MySQL's reading: '...' with '' or \' inside) are
// left as they are.

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

QString TraduceSQLPara(const QString& sql, const QString& dialecto);
QString TraduceSQL(const QString& sql);
QString& ConvierteConcat(QString& texto);
QString FechaSQLPara(const QVariant& valor, const QString& dialecto);
QString FechaSQL(const QVariant& valor);

// The SQL dialect a text is written in, as far as its quoted parts go. In
// both, '...' and "..." are texts and a doubled quote stays inside.
//  - Access (the ERP's statements): a backslash is a plain character of the
//    text; [...] is a name, and a quote inside it opens nothing.
//  - MySQL (the shop's statements): a backslash escapes the next character;
//    `...` is a name, inside which a backslash is plain and a quote opens
//    nothing (as the shop's ejecuta.php reads a batch).
enum class DialectoSQL { Access, MySQL };

// A quoted part of a statement: it runs from its opening quote or bracket to
// just past its closing one (exclusive end); an unclosed one runs to the end
// of the text.
struct SpanLiteral {
    int inicio = 0;
    int fin = 0;
    bool cerrado = true;  // false: it runs to the end of the text
    bool nombre = false;  // a quoted name ([...], `...`), not a text
};
// Every quoted part of `sql`, texts and names, in order.
QVector<SpanLiteral> CitasDe(const QString& sql, DialectoSQL dialecto);
// The quoted texts alone (a quote inside a quoted name is no text).
QVector<SpanLiteral> LiteralesDe(const QString& sql, DialectoSQL dialecto);

// Applies `regla` to every stretch of text outside the quoted texts (quoted
// names included) and puts the texts back as they were.
QString FueraDeLiterales(const QString& sql, const std::function<QString(const QString&)>& regla,
                         DialectoSQL dialecto);
