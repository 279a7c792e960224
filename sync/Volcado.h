#pragma once
// The dump as its caller sees it: the run's options, what it asks of the
// window that runs it, and the one call. The steps and their order are the
// frame's (sync/VuelcaDatosPrestashop.cpp); the state they share is
// EstadoVolcado (sync/EstadoVolcado.h).

#include <QString>
#include <functional>

#include "sync/ServicioRemoto.h"

// The options of one run, filled by the window from its command and check
// boxes when the run starts; the first ones in the window's order of
// arguments. The box options default to the boxes' design values.
struct ParametrosVolcado {
    QString Tipo;   // "A" range, "F" families, "T" all changes, "S" stock, "V" vouchers
    QString Desde;  // range bounds, as typed (Tipo "A" only)
    QString Hasta;
    bool FamFotos = false;
    bool ArtFotos = false;
    bool Adjuntos = false;
    bool Stock = false;
    bool EliminarArticNoEstan = false;  // ChkEliminarArticNoEstan (range runs)
    bool TodosArticulosNoEstan = true;  // ChkTodosArticulosNoEstan (all-changes runs)
    bool TodosFam = true;               // ChkTodosFam (all-changes runs)
    bool RegenerarIndices = true;       // ChkRegenerarIndicesBusqueda

    // The removal boxes as the removal step reads them: ChkEliminarArticNoEstan
    // counts in a range run only, ChkTodosArticulosNoEstan in an all-changes
    // run only. The removal runs when either holds.
    bool EliminaArticulosDelRango() const {
        return Tipo == QLatin1String("A") && EliminarArticNoEstan;
    }
    bool EliminaTodosLosArticulos() const {
        return Tipo == QLatin1String("T") && TodosArticulosNoEstan;
    }
    // ChkTodosFam as the category tree reads it: in an all-changes run only.
    bool TodasLasFamilias() const { return Tipo == QLatin1String("T") && TodosFam; }
};

// What the dump asks of the window that runs it. Empty members do nothing.
struct VentanaVolcado {
    std::function<void(bool)> HabilitaPestanas;  // SSTab1; disabled while the dump runs
    std::function<void(bool)> MuestraProgreso;   // ProgressBar1 visible
    AvanceFase Avance;                           // progress, repaint and yield, in one
    std::function<void()> Cierra;                // close the window (at the close step)
    QString CodigoEmpresa;                       // first six characters of LblEmpresa
};

// Runs every step of the dump for one call; the worst outcome of what was sent
// comes back: an unattended run needs it for its exit status. The window is
// closed at the end in every case.
ResultadoRemoto VuelcaDatosPrestashop(ServiciosFase& servicios, const VentanaVolcado& ventana,
                                      const ParametrosVolcado& parametros);
