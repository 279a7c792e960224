#include "sync/FilaTienda.h"

#include <QStringList>

FilaTienda::FilaTienda(QString tabla) : tabla_(std::move(tabla)) {}

FilaTienda& FilaTienda::Con(const QString& columna, const QString& valor) {
    columnas_.append({columna, valor});
    return *this;
}

FilaTienda& FilaTienda::Con(const QString& columna, qint64 valor) {
    return Con(columna, QString::number(valor));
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
    if (!condicion.isEmpty()) s += QStringLiteral(" WHERE ") + condicion;
    return s;
}
