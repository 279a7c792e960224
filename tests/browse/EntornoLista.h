/*
 * Sets up and tears down the shared test environment for the list windows. SetUp saves four
 * globals first: the local connection, the dialect flag, the article table name and the table
 * prefix. It then builds a company database in a temporary directory, opens a connection to it,
 * points the globals at it, installs the message, end-of-program and clipboard handlers, and
 * inserts the fixed articles. TearDown removes the handlers and puts the saved globals back.
 * Inserta uses the connection SetUp opened, so it can only be called after SetUp.
 */
#pragma once
// A fresh company database with a small article table for every test, the
// shared state the list windows read (restored afterwards), message boxes
// recorded and answered with their default, and an end of program that
// throws instead of leaving.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <vector>

#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"
#include "platform/ui/Servicios.h"
#include "support/EmpresaPrueba.h"
#include "support/Impresion.h"

// Carries the status passed to the end handler, so a test can catch the end of the program as an
// exception.
struct FinPrograma {
    int estado;
};

// One M_ARTIC row; pvp is written to PVP1.
struct Articulo {
    QString codigo, alternativo, descripcion;
    double pvp;
};

// In list order (by code): what the type-ahead, find and filter tests walk.
inline std::vector<Articulo> ArticulosFijos() {
    return {
        {"A001", "X1", "MANZANA", 1.5},  {"A002", "X2", "MARCO DE FOTOS", 12},
        {"A003", "X3", "MARTILLO", 25},  {"A004", "X4", "MESA CHICA", 100},
        {"A005", "X5", "ZZ ABC UNO", 7}, {"A006", "X6", "LLAVE INGLESA", 8},
        {"A007", "X7", "D'ARTAGNAN", 3}, {"A008", "X8", "CAJA ABC", 9},
    };
}

class EntornoLista : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The saved values are what TearDown restores, including any a test changes on purpose,
        // such as gTipoBD.
        conexionAnterior = gConexionLocal;
        tipoAnterior = gTipoBD;
        tablaAnterior = gTablaArticulos;
        prefijoAnterior = gPrefijoTablas;
        fichero = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(CadenaConexionEmpresa(fichero));
        gTipoBD = QStringLiteral("ACCESS");
        gTablaArticulos = QStringLiteral("M_ARTIC");
        gPrefijoTablas = QStringLiteral("ps_");
        // Each message is kept in arrival order and answered with its default, so no box waits for
        // a click.
        ui::InstalaManejadorMensajes([this](const ui::Mensaje& m) {
            mensajes.push_back(m);
            return m.porDefecto;
        });
        // Throwing unwinds out of the code that asked to end and back into the test.
        ui::InstalaManejadorFin([](int estado) { throw FinPrograma{estado}; });
        ui::InstalaPortapapeles([this](const QString& t) { portapapeles = t; });
        // Needs the connection opened above.
        for (const Articulo& a : ArticulosFijos()) Inserta(a);
    }

    void TearDown() override {
        ui::InstalaPortapapeles(nullptr);
        ui::InstalaManejadorFin(nullptr);
        ui::InstalaManejadorMensajes(nullptr);
        // Cleared as well, although SetUp installs none.
        ui::InstalaDialogoFichero(nullptr);
        // The connection is closed before the shared pointer is replaced by the saved one.
        if (gConexionLocal) gConexionLocal->Close();
        gConexionLocal = conexionAnterior;
        gTipoBD = tipoAnterior;
        gTablaArticulos = tablaAnterior;
        gPrefijoTablas = prefijoAnterior;
    }

    void Inserta(const Articulo& a) {
        gConexionLocal->Execute(
            QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, PVP1) "
                           "VALUES (%1, %2, %3, %4)")
                .arg(LiteralAccess(a.codigo), LiteralAccess(a.alternativo),
                     LiteralAccess(a.descripcion), TextoDecimal(a.pvp)));
    }

    // Holds the database file and is deleted when the fixture goes.
    QTemporaryDir dir;
    QString fichero;
    std::vector<ui::Mensaje> mensajes;
    QString portapapeles;

  private:
    db::ConnectionPtr conexionAnterior;
    QString tipoAnterior, tablaAnterior, prefijoAnterior;
};
