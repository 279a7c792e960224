#pragma once
// What the configurator's tests share: a company database built from the
// project's ERP schema with a few articles, option categories and
// configurations, open as gConexionLocal; real message boxes, answered from
// inside their own loop by a queue and recorded; the program's end thrown
// instead of leaving; and the operator's hands: clicks on controls and cells,
// keys typed into whatever has the focus.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVector>
#include <memory>

#include "platform/ui/Mensajes.h"
#include "support/Captura.h"

struct FinPrograma {
    int estado;
};

class EmpresaConfigurador : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Rows of a query, columns joined by "|".
    QStringList Filas(const QString& sql) const;
    void Ejecuta(const QString& sql) const;
    QString Carpeta() const { return dir_.path(); }

    // Answers for the next boxes, in order, each a click on its button; a box
    // beyond them gets its default button clicked. Every box shown is
    // recorded (its text as the box shows it).
    QVector<ui::Respuesta> respuestas;
    QVector<ui::Mensaje> mensajes;

  private:
    void ContestaCaja();
    QTemporaryDir dir_;
    std::unique_ptr<QTimer> vigia_;
    QString carpetaPrevia_;
    QString tipoPrevio_;
    QString tablaPrevia_;
};

class FrmConsPSArtConfigurador;

// The fixture company with the configurator window shown (so activated).
class ConfiguradorAbierto : public EmpresaConfigurador {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Clicks the article box, types a code over what it holds and presses
    // Enter.
    void Articulo(const QString& codigo);
    // A fresh window in place of `w` (once the case before closed it).
    void NuevaVentana();
    std::unique_ptr<FrmConsPSArtConfigurador> w;
};

// How the operator ends a new row typed into and left: its code typed (and
// Enter), Esc, or the window's close box.
enum class FinFilaNueva { ConCodigo, Esc, Cierre };

namespace ui {
class Rejilla;
class BarraHerramientas;
}  // namespace ui
class QWidget;
class QAbstractButton;
class QLineEdit;
class QTabWidget;

// Records the addresses the program hands to the desktop to open
// (QDesktopServices::setUrlHandler), instead of opening them.
class AbridorUrls : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> abiertas;
  public slots:
    void Abre(const QUrl& url) { abiertas << url; }
};

// The widget with the keyboard focus (the active window's).
QWidget* Foco();
// Types the text, key by key, into whatever has the focus as each key comes.
void Teclea(const QString& texto);
// Presses a key in whatever has the focus.
void Pulsa(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Clicks a button with the mouse.
void Clic(QAbstractButton* boton);
// Clicks a text box, selects what it holds and types over it.
void EscribeEnCaja(QLineEdit* caja, const QString& texto);
// Clicks a tab of a tab control.
void ClicPestana(QTabWidget* pestanas, int indice);
// Clicks or double-clicks a grid cell (scrolled into view first).
void ClicCelda(ui::Rejilla* grid, int fila, int columna,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
void DobleClicCelda(ui::Rejilla* grid, int fila, int columna);
// Clicks a row's record selector.
void ClicSelector(ui::Rejilla* grid, int fila, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Clicks a cell, types a value (F2 and Delete to empty it) and presses Enter.
void Escribe(ui::Rejilla* grid, int fila, int columna, const QString& texto);
// Clicks a toolbar button; with `entrada`, opens its drop-down menu with the
// arrow and clicks that entry.
void ClicBarra(ui::BarraHerramientas* barra, const QString& clave,
               const QString& entrada = QString());

// Runs `accion` on the window on top once a modal window started from now is
// on screen; a window of another class fails the test and is closed.
template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion);
template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion, int intentos);

#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "platform/ui/Formulario.h"

template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion, int intentos) {
    QTimer::singleShot(10, qApp, [accion, intentos] {
        ui::Formulario* arriba = ui::Formulario::Superior();
        T* ventana = qobject_cast<T*>(arriba);
        if (ventana && ventana->isVisible() && QApplication::activeModalWidget() == ventana) {
            accion(ventana);
            if (ventana->isVisible() && QApplication::activeModalWidget() == ventana) {
                ADD_FAILURE() << "the window is still open";
                ventana->close();
            }
            return;
        }
        if (intentos > 0) {
            CuandoSeMuestre<T>(accion, intentos - 1);
            return;
        }
        ADD_FAILURE() << "the window on top is not the one expected: "
                      << (arriba ? arriba->objectName().toStdString() : std::string("none"));
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
}

template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion) {
    CuandoSeMuestre<T>(accion, 200);
}
