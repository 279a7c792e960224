#pragma once
// Access SQL to MySQL, as a text rewriter. The pure forms take the dialect;
// the procedures the program calls read gTipoBD.
// Quoted string literals ('...' with '' or \' inside) are left as they are.

#include <QString>
#include <QVariant>

QString TraduceSQLPara(const QString& sql, const QString& dialecto);
QString TraduceSQL(const QString& sql);
QString& ConvierteConcat(QString& texto);
QString FechaSQLPara(const QVariant& valor, const QString& dialecto);
QString FechaSQL(const QVariant& valor);
