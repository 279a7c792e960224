/*
 * Steps a record card to the neighbouring key with a one-row query in key order, run read-only.
 * NavegaFicha writes the key found back into the card's code box.
 */
#include "browse/Func_Fichas.h"

#include "core/BaseDatos.h"
#include "core/Genericas.h"

QString SentenciaNavegaFicha(const QString& direccion, const QString& campoClave,
                             const QString& tabla, const QString& valor) {
    // The test is case-sensitive, so only an upper-case "A" goes back.
    const bool anterior = direccion == QLatin1String("A");
    // For example, "A", CODIGO, USUARIOS and "0005" give "SELECT TOP 1 CODIGO FROM USUARIOS WHERE
    // CODIGO<" followed by the literal of 0005, then "  ORDER BY CODIGO DESC".
    return QStringLiteral("SELECT TOP 1 ") + campoClave + QStringLiteral(" FROM ") + tabla +
           QStringLiteral(" WHERE ") + campoClave +
           (anterior ? QStringLiteral("<") : QStringLiteral(">")) + LiteralAccess(valor) +
           QStringLiteral("  ORDER BY ") + campoClave +
           (anterior ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

bool NavegaFicha(const QString& direccion, const QString& campoClave, const QString& tabla,
                 QLineEdit& codigo, db::ConnectionPtr conexion) {
    if (!conexion) conexion = gConexionLocal;
    if (!conexion) return false;
    QString sentencia = SentenciaNavegaFicha(direccion, campoClave, tabla, codigo.text());
    db::RecordsetPtr rs;
    {
        // The card's table is in the ERP's syntax whatever was sent last.
        DialectoTemporal access(conexion->IsAccess() ? QStringLiteral("ACCESS") : gTipoBD);
        rs = AbreRecordsetLectura(sentencia, db::adOpenStatic, db::adLockReadOnly, conexion);
    }
    // No row means the first or last key was already shown.
    if (!rs || rs->Eof()) return false;
    codigo.setText(TextoValor(rs->Value(campoClave)));
    return true;
}
