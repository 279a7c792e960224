#pragma once
// The helpers every phase shares: sending one batch, and the company number
// of a company code.

#include <QString>
#include <optional>

#include "sync/ServicioRemoto.h"

class EstadoVolcado;

// One batch: the run's remote side runs the statements file
// (v.RutaSentencias), then the local file is deleted whatever happened; a
// batch that did not run cleanly gets a log line naming it.
ResultadoRemoto EnviaLote(EstadoVolcado& v, const QString& Proceso);

// CodEmpresa, wherever a step takes it, is the current company code: the
// first six characters of the main window's company label.
//
// Company number of a company code ("000001" gives 1), as the publication
// lists EMPRESASWEB hold it; nothing when the code is not a 16-bit number.
std::optional<qint16> NumeroEmpresa(const QString& CodEmpresa);
