#pragma once
// What the shell's tests share: company databases built in a temporary data
// folder, a working folder as the current directory, recorded message boxes,
// an end of program that throws instead of leaving, and stand-in windows for
// the synchronisation and feed runs that record the mode word they got.

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>
#include <functional>

#include "platform/ui/Mensajes.h"
#include "shell/Ventanas.h"
#include "support/EstadoCompartido.h"

// What ui::TerminaPrograma throws in these tests. Not a std::exception, so no
// handler of the program mistakes it for an error of its own.
struct FinPrograma {
    int estado;
};

// A row of m_empresa in the company list.
struct FilaLista {
    QString codigo;
    QString descripcion;
};

// Columns of a company's M_EMPRESA row: a complete, valid set; tests change
// single columns (a null QVariant is the database's Null).
QMap<QString, QVariant> ParametrosValidos();

// A PS_IDIOMAS row: IDIOMA and whichever of the twelve columns it sets.
struct FilaIdioma {
    int idioma;
    QMap<QString, QVariant> campos;
};

// Company-list and company databases as SQLite files.
void CreaListaEmpresas(const QString& carpeta, const QVector<FilaLista>& filas);
void CreaEmpresa(const QString& carpeta, const QString& codigo,
                 const QMap<QString, QVariant>* parametros,
                 const QVector<FilaIdioma>& idiomas = {});
// Runs one statement on a company file (outside the program's connection).
void EjecutaEnFichero(const QString& fichero, const QString& sql, const QVariantList& valores = {});
// Runs statements on a company file in one transaction.
void EjecutaEnFichero(const QString& fichero, const QStringList& sentencias);
// Tables of a company file whose name begins with WVEKLUMAR_ARTIC.
QStringList TablasTrabajo(const QString& fichero);

// The lines of today's run log under `trabajo` (HISTORICOWEB), read as
// written (Windows-1252, CR LF); empty when there is none.
QStringList LineasLogDelDia(const QString& trabajo);

struct VentanaAbierta {
    Ventana ventana;
    QString modo;
    bool operator==(const VentanaAbierta&) const = default;
};
void PrintTo(const VentanaAbierta& v, std::ostream* os);

// A fresh start for every test: data folder in PATH_CONNECT, working folder
// as the current directory, boxes recorded (and answered with their default),
// ends thrown, windows replaced by recording stand-ins that close themselves
// when activated (after running `alActivar`, when set).
class EntornoShell : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString Datos() const { return datos_.path(); }
    QString Trabajo() const { return trabajo_.path(); }
    QString FicheroEmpresa(const QString& codigo) const;

    QVector<ui::Mensaje> mensajes;
    QVector<VentanaAbierta> abiertas;
    std::function<void()> alActivar;

  private:
    EstadoCompartidoGuardado estado_;  // put back once the folders are gone
    QTemporaryDir datos_;
    QTemporaryDir trabajo_;
    QString directorioPrevio_;
};

// The program's end as a test sees it: runs `paso` and returns the status it
// ended with, or -1 when it did not end.
int EstadoFin(const std::function<void()>& paso);

// Runs `accion` on the topmost window of the program once the event loop
// turns, i.e. as soon as a modal window started from now is on screen. When
// that window is not a T, the test fails and the window is closed.
template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion);

#include <QApplication>
#include <QTimer>

#include "platform/ui/Formulario.h"

template <typename T>
void CuandoSeMuestre(std::function<void(T*)> accion) {
    QTimer::singleShot(0, qApp, [accion] {
        ui::Formulario* arriba = ui::Formulario::Superior();
        T* ventana = qobject_cast<T*>(arriba);
        if (ventana && ventana->isVisible()) {
            accion(ventana);
            return;
        }
        ADD_FAILURE() << "the window on top is not the one expected: "
                      << (arriba ? arriba->objectName().toStdString() : std::string("none"));
        // Never leave a modal loop waiting for nobody.
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
}
