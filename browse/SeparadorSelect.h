#pragma once
// The SELECT splitter of the list windows (the filter editor reads a
// column's expression with it). Statements are the ERP's: keywords inside
// quoted texts and [names] are not clauses. Keyword searches are plain text
// searches, case-insensitive, first occurrence; clause parts come back
// exactly as written between keywords.

#include <QString>

QString ParteSelect(const QString& sentencia);
QString ParteFrom(const QString& sentencia);
QString ParteWhere(const QString& sentencia);
QString ParteGroupBy(const QString& sentencia);
QString ParteOrderBy(const QString& sentencia);
// The expression written before " AS alias" (followed by the blank before
// AS), or the alias itself when the statement gives it no expression. Blanks
// around / + - * are removed from `sentencia` first, so pass a copy.
QString ExpresionCampo(QString& sentencia, const QString& alias);
