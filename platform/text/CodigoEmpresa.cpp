/*
 * Checks that a company code is exactly six ASCII digits whose value is at most 32767.
 */
#include "platform/text/CodigoEmpresa.h"

QString MotivoCodigoEmpresaNoValido(const QString& codigo) {
    bool cifras = codigo.size() == 6;
    for (const QChar c : codigo) cifras = cifras && c >= u'0' && c <= u'9';
    // For example, "032768" fails here.
    if (cifras && codigo.toInt() <= 32767) return QString();
    return QStringLiteral(
               "el código de empresa «%1» no es un número de seis cifras, de 000000 a "
               "032767")
        .arg(codigo);
}
