#pragma once
// The message-box service as windows use it (platform/mensajes/Mensajes.h),
// with the real box display of the window layer.

#include "platform/mensajes/Mensajes.h"

namespace ui {

// Makes MsgBox show real boxes when a person can answer them; the program
// calls it once its application object exists.
void InstalaCajasQt();

// Shows the real box and waits in its own loop for the answer. Window tests
// install it (whatever the display) to answer boxes as a person does.
Respuesta MuestraCaja(const Mensaje& m);

}  // namespace ui
