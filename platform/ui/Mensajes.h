#pragma once
// The message-box service as windows use it (platform/mensajes/Mensajes.h),
// with the real box display of the window layer.

#include "platform/mensajes/Mensajes.h"

namespace ui {

// Makes MsgBox show real boxes when a person can answer them; the program
// calls it once its application object exists.
void InstalaCajasQt();

// Shows one real box and waits for its answer, display or not (window tests
// answer it from inside its own loop).
Respuesta MuestraCajaQt(const Mensaje& m);

}  // namespace ui
