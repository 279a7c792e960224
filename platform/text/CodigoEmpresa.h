#pragma once
// What a company code must be before anything is made or sent for it: six
// digits. It names the company's files (BD<code>.mdb), and the ERP's
// publication lists (EMPRESASWEB of articles and families) hold the company
// as a number, which a run reads as a 16-bit whole number: a code that is
// not one would be found out only once the run had sent half of its work.

#include <QString>

// Empty when `codigo` is six digits from 000000 to 032767; else why not,
// naming the code.
QString MotivoCodigoEmpresaNoValido(const QString& codigo);
