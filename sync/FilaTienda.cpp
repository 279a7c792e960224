/*
 * Builds the text of an INSERT or UPDATE for one shop table from column and value pairs. Each
 * ValorTienda factory turns its value into SQL text once. Con keeps that text beside its column in
 * the order the columns are added, and every statement method walks that same list, so names and
 * values line up by position.
 */
#include "sync/FilaTienda.h"

#include <QStringList>

#include "core/Genericas.h"
#include "core/TraduceSQL.h"

ValorTienda ValorTienda::Texto(const QString& texto) { return ValorTienda(LiteralMySQL(texto)); }

ValorTienda ValorTienda::Decimal(double numero) { return ValorTienda(TextoDecimal(numero)); }

ValorTienda ValorTienda::NumeroEnTexto(const QString& numero) { return ValorTienda(numero); }

ValorTienda ValorTienda::Fecha(const QVariant& fecha) { return ValorTienda(FechaSQL(fecha)); }

// GrafiaNulo has already checked the spelling at compile time, so this reads exactly four Latin-1
// letters from a string literal.
ValorTienda ValorTienda::Nulo(GrafiaNulo grafia) {
    return ValorTienda(QString::fromLatin1(grafia.texto));
}

ValorTienda ValorTienda::SqlArmado(const QString& sql) { return ValorTienda(sql); }

FilaTienda::FilaTienda(QString tabla) : tabla_(std::move(tabla)) {}

// A column added twice is not merged, so it appears twice in the statement.
FilaTienda& FilaTienda::Con(const QString& columna, const ValorTienda& valor) {
    columnas_.append({columna, valor.Escrito()});
    return *this;
}

QStringList FilaTienda::Nombres() const {
    QStringList nombres;
    for (const auto& c : columnas_) nombres << c.first;
    return nombres;
}

QString FilaTienda::Valores() const {
    QStringList valores;
    for (const auto& c : columnas_) valores << c.second;
    return valores.join(QLatin1Char(','));
}

QString FilaTienda::Insercion(const FormaInsercion& forma) const {
    return QStringLiteral("INSERT INTO ") + tabla_ + forma.trasTabla + QLatin1Char('(') +
           Nombres().join(forma.entreColumnas) + QLatin1Char(')') + forma.antesDeValues +
           QStringLiteral("VALUES (") + Valores() + QLatin1Char(')');
}

// The values follow the keyword with no parentheses: columns a,b with values 1,'x' give "INSERT
// INTO t (a,b) SELECT 1,'x'".
QString FilaTienda::InsercionSelect(const QString& select) const {
    return QStringLiteral("INSERT INTO ") + tabla_ + QStringLiteral(" (") +
           Nombres().join(QLatin1Char(',')) + QStringLiteral(") ") + select + QLatin1Char(' ') +
           Valores();
}

QString FilaTienda::Actualizacion(const QString& condicion) const {
    QStringList asignaciones;
    for (const auto& [columna, valor] : columnas_)
        asignaciones << columna + QLatin1Char('=') + valor;
    QString s = QStringLiteral("UPDATE ") + tabla_ + QStringLiteral(" SET ") +
                asignaciones.join(QLatin1Char(','));
    // With an empty condition no WHERE is written, so the UPDATE reaches every row of the table.
    if (!condicion.isEmpty()) s += QStringLiteral(" WHERE ") + condicion;
    return s;
}
