#pragma once
// What the configurator's tests share: a company database built from the
// project's ERP schema with a few articles, option categories and
// configurations, open as gConexionLocal; message boxes recorded and answered
// by a queue; the program's end thrown instead of leaving.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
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

    // Answers for the next boxes, in order; a box beyond them takes its
    // default button.
    QVector<ui::Respuesta> respuestas;
    QVector<ui::Mensaje> mensajes;

  private:
    QTemporaryDir dir_;
    QString tipoPrevio_;
    QString tablaPrevia_;
};

class FrmConsPSArtConfigurador;

// The fixture company with the configurator window shown (so activated).
class ConfiguradorAbierto : public EmpresaConfigurador {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Types an article code into the article box and leaves it.
    void Articulo(const QString& codigo);
    std::unique_ptr<FrmConsPSArtConfigurador> w;
};

namespace ui {
class Rejilla;
}

// Types a value into a grid cell and presses Enter.
void Escribe(ui::Rejilla* grid, int fila, int columna, const QString& texto);

// Runs `accion` on the window on top once a modal window started from now is
// on screen; a window of another class fails the test and is closed.
template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion);
template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion, int intentos);

#include <QApplication>
#include <QTimer>
#include <functional>

#include "platform/ui/Formulario.h"

template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion, int intentos) {
    QTimer::singleShot(10, qApp, [accion, intentos] {
        ui::Formulario* arriba = ui::Formulario::Superior();
        T* ventana = qobject_cast<T*>(arriba);
        if (ventana && ventana->isVisible() && QApplication::activeModalWidget() == ventana) {
            accion(ventana);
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
