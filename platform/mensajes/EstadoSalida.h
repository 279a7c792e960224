#pragma once
// The program's exit statuses, so a scheduler can tell a run that needs a look
// (and whether trying again makes sense) from one that went well. Every layer
// that ends the program names its status from this one set.

enum EstadoSalida : int {
    kSalidaCorrecta = 0,         // the job ended and everything it sent was applied
    kSalidaFallo = 1,            // start-up, database or settings failure, or an unexpected error
    kSalidaLineaIncorrecta = 2,  // the command line names nothing to run: no display to choose
                                 // the company or show the window, or a switch whose company
                                 // code is not six characters after its ":"; nothing done
    kSalidaConErrores = 3,       // it ran, but the shop refused some statements or a list
    kSalidaNoEjecutado = 4,      // a batch or an upload never reached the shop, or the shop's
                                 // web, FTP or database server stopped answering: try again
    kSalidaEmpresaOcupada = 5,   // another run of the same company is going on: nothing done
};
