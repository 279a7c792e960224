/*
 * Builds one M_EMPRESA settings row as an ordered list of column-and-literal pairs. The
 * constructor fills it from the test servers' accounts and the shop. Pon adds or replaces columns
 * in that list. Insert turns the list into one INSERT statement, and Graba runs that statement on
 * a company file through EjecutaEnEmpresa.
 */
#include "support/FilaEmpresa.h"

#include <QStringList>

#include "support/EmpresaPrueba.h"
#include "support/Servidores.h"

// Text columns are quoted by Literal, including the port numbers. PS_VERSION and PS_IDIOMA are
// written bare, as numbers.
FilaEmpresa::FilaEmpresa(const QString& codigo, const TiendaPrueba& tienda, int version) {
    const ServidoresPrueba& s = ServidoresPrueba::entorno();
    Pon(QStringLiteral("CODEMPRESA"), Literal(codigo));
    Pon(QStringLiteral("User_Bd"), Literal(s.mysqlUsuario));
    Pon(QStringLiteral("Pass_Bd"), Literal(s.mysqlClave));
    Pon(QStringLiteral("Puerto_Bd"), Literal(QString::number(s.mysqlPuerto)));
    Pon(QStringLiteral("Nombre_Bd"), Literal(tienda.baseDatos()));
    Pon(QStringLiteral("Server_Bd"), Literal(s.mysqlHost));
    Pon(QStringLiteral("User_Ftp"), Literal(s.ftpUsuario));
    Pon(QStringLiteral("Pass_Ftp"), Literal(s.ftpClave));
    Pon(QStringLiteral("Puerto_Ftp"), Literal(QString::number(s.ftpPuerto)));
    Pon(QStringLiteral("Server_Ftp"), Literal(QStringLiteral("127.0.0.1")));
    Pon(QStringLiteral("PS_PREFIJO"), Literal(QStringLiteral("ps_")));
    Pon(QStringLiteral("Carpeta_tienda"), Literal(tienda.carpetaFtp()));
    Pon(QStringLiteral("WWW"), Literal(tienda.direccionWeb()));
    Pon(QStringLiteral("PS_TABLAARTIC"), Literal(QStringLiteral("M_ARTIC")));
    Pon(QStringLiteral("CADACTIVOWEB"), Literal(QStringLiteral("S")));
    Pon(QStringLiteral("PS_VERSION"), QString::number(version));
    Pon(QStringLiteral("PS_IDIOMA"), QStringLiteral("1"));
}

FilaEmpresa& FilaEmpresa::Pon(const QString& columna, const QString& literal) {
    // The column name is matched without regard to case. A replaced column keeps its first
    // position, and a new column is appended, so the INSERT lists columns in the order they were
    // first set.
    for (auto& c : columnas_)
        if (c.first.compare(columna, Qt::CaseInsensitive) == 0) {
            c.second = literal;
            return *this;
        }
    columnas_.append({columna, literal});
    return *this;
}

QString FilaEmpresa::Insert() const {
    QStringList nombres, valores;
    // The comma operator appends to both lists in one step, so names and values stay paired by
    // index.
    for (const auto& [nombre, valor] : columnas_) nombres << nombre, valores << valor;
    // Values go in untouched, because Pon already holds them as SQL literals.
    return QStringLiteral("INSERT INTO M_EMPRESA (%1) VALUES (%2)")
        .arg(nombres.join(QLatin1Char(',')), valores.join(QLatin1Char(',')));
}

void FilaEmpresa::Graba(const QString& fichero) const { EjecutaEnEmpresa(fichero, Insert()); }

QString FilaEmpresa::Literal(const QString& texto) {
    // Doubles every single quote before wrapping the text, so "it's" becomes 'it''s'.
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}
