#pragma once
// The windows the main window opens from its buttons and from the command
// line. They are created through one factory so a test can stand its own
// windows in for the synchronisation and feed runs.

#include <functional>
#include <memory>

#include "platform/ui/Formulario.h"

enum class Ventana { Sincronizar, GenerarXML, Configurador };

using FabricaVentanas = std::function<std::unique_ptr<ui::Formulario>(Ventana)>;

std::unique_ptr<ui::Formulario> CreaVentana(Ventana ventana);

// Tests: replace how the windows are made (nullptr restores the real ones).
void InstalaFabricaVentanas(FabricaVentanas fabrica);
