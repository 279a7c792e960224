#pragma once
// Access SQL to MySQL, as a text rewriter. The pure forms take the dialect;
// the procedures the program calls read gTipoBD.
// Quoted string literals ('...' with '' or \' inside) are left as they are.

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

QString TraduceSQLPara(const QString& sql, const QString& dialecto);
QString TraduceSQL(const QString& sql);
QString& ConvierteConcat(QString& texto);
QString FechaSQLPara(const QVariant& valor, const QString& dialecto);
QString FechaSQL(const QVariant& valor);

// Where the quoted string literals of a statement stand: each span runs from
// its opening quote to just past its closing one (exclusive end). Both '...'
// and "..." count; a doubled quote stays inside; with `barraEscapa` (MySQL) a
// backslash escapes the next character, in Access it is a plain character.
// An unclosed literal runs to the end of the text.
struct SpanLiteral {
    int inicio = 0;
    int fin = 0;
    bool cerrado = true;  // false: it runs to the end of the text
};
QVector<SpanLiteral> LiteralesDe(const QString& sql, bool barraEscapa = true);

// Applies `regla` to every stretch of text outside the literals and puts the
// literals back as they were.
QString FueraDeLiterales(const QString& sql, const std::function<QString(const QString&)>& regla,
                         bool barraEscapa = true);
