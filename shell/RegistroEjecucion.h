#pragma once
// The program's own lines in the day's run log (HISTORICOWEB under the
// current directory, the file the synchronisation writes): why a start-up
// failed, and one closing line per run naming the company, the switch or
// window function, the exit status and the ERROR lines the run logged.
//
//   [15/12/2026 03:00:12] FIN DE LA EJECUCIÓN: empresa 000001, /PRESTASHOP,
//   estado 0 (terminada), 0 fallos anotados

#include <QString>

#include "sync/RegistroVolcado.h"

namespace ejecucion {

// Makes HISTORICOWEB under the current directory when it is missing. When it
// cannot, standard error says so (once per process) with the system's reason
// and the log's lines reach standard error only. True when the folder is
// there.
bool PreparaCarpetaLog();

// One line in the day's log, through the run log's own writer.
void Anota(TipoLinea tipo, const QString& texto);

// What the exit statuses mean, for the closing line: "terminada", ...
QString SignificadoEstado(int estado);

// The closing line's text.
QString LineaCierre(const QString& empresa, const QString& funcion, int estado, int lineasError);

// The run the process is doing, for its closing line: the company, and the
// switch of the command line or the window function.
void PonEmpresa(const QString& empresa);
void PonFuncion(const QString& funcion);

// The closing line of the process's run, with the ERROR lines logged since
// the process started; written once, and only for a run that was named (a
// switch) or that failed.
void Cierra(int estado);

// The closing line of a run made from a window of the main window: the
// ERROR lines logged since `erroresAntes` (LineasErrorProceso when it
// opened).
void CierraVentana(const QString& funcion, int estado, int erroresAntes);

}  // namespace ejecucion
