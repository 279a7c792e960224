#pragma once
// The look-up protocol: a window opens a list as a look-up and the list hands
// the chosen value back into one control of the opener.
//
// Opener: RegistraControlRetorno(this, box) (a visible box, or a hidden one,
// which Qt cannot give the focus to), then open the look-up modally; when it
// closes, the opener's Activate step finds the value in the box.
// Look-up: on its return command, DevuelveValor(this, value) writes the value
// into the registered control of the window loaded just before it (or, when
// none is registered, that window's focused control) through PonValorControl,
// then the look-up closes itself.

#include <QVariant>
#include <QWidget>
#include <stdexcept>

namespace ui {

class Formulario;

// A value a control cannot take (a text given to a check box).
class ErrorControl : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void RegistraControlRetorno(QWidget* ventana, QWidget* control);
// The registered control, else the window's focused one (may be null).
QWidget* ControlRetorno(QWidget* ventana);

// The window loaded just before `consulta` (the one the value goes back to).
Formulario* VentanaDebajo(const Formulario* consulta);

// Writes `valor` into the opener's return control; false when there is no
// opener or no control. The registration is used once.
bool DevuelveValor(const Formulario* consulta, const QVariant& valor);

// Puts a value into a control by its kind (an invalid QVariant: no value):
// check box (true ticks, numbers as the state, none unticks), option button,
// date picker (with check box: null unticks; without: today / 00:00 when
// empty), combo box (text; empty selects the first entry), label with a
// picture (nothing), text boxes and labels (the text). Throws ErrorControl
// when the control cannot take the value.
void PonValorControl(QWidget* control, const QVariant& valor = QVariant());

}  // namespace ui
