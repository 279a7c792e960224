#pragma once
// The company parameter set: the company's row of M_EMPRESA and its rows of
// PS_IDIOMAS loaded into the shared variables of core/Genericas.h, with the
// defaults and normalisations the rest of the program relies on.

#include <QString>
#include <QVariant>
#include <stdexcept>

// A parameter the loader cannot use: a missing row, a null where a value is
// required, a value that does not convert. The text names the column and the
// company, for standard error; the user sees the caller's message.
class ErrorParametro : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Loads the parameters of `codigoEmpresa` from gConexionLocal (the company
// database). Raises ErrorParametro; a failing query ends the program through
// the database helpers. A load that fails part-way keeps what it reached.
void CargaParam(const QString& codigoEmpresa);

// The two normalised addresses: the shop folder always begins and ends with
// "/", the web address always ends with "/". Null reads as empty.
QString NormalizaCarpetaTienda(const QVariant& valor);
QString NormalizaSitioWeb(const QVariant& valor);

// A value as a 16-bit integer, halves rounded to even, as the parameters are
// read; raises ErrorParametro naming `columna` when it is not one.
qint16 ParametroEntero16(const QVariant& valor, const QString& columna);
