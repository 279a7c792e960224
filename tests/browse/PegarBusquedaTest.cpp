// A long text pasted into a list's search box: the type-ahead keeps the
// longest beginning some row starts with (in a number column, the longest
// that reads as a number, saying so), however long the paste, and the
// program goes on; in a price filter box it says why it filters nothing.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include "EntornoLista.h"
#include "browse/FrmConsArticulos.h"
#include "browse/FrmConsUsuarios.h"
#include "browse/FrmRecuperaArtic.h"
#include "support/Pulsaciones.h"

namespace {

class PegarBusqueda : public EntornoLista {
  protected:
    void SetUp() override {
        EntornoLista::SetUp();
        for (int i = 1; i <= 3; ++i)
            gConexionLocal->Execute(
                QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE) VALUES ('0000%1', 'U%1')")
                    .arg(i));
        portapapelesAnterior = QGuiApplication::clipboard()->text();
    }
    void TearDown() override {
        QGuiApplication::clipboard()->setText(portapapelesAnterior);
        EntornoLista::TearDown();
    }

    // Shows the list and makes it the active window, as the desktop does.
    static void Muestra(FormularioConsulta& l) {
        l.show();
        for (int i = 0; i < 50 && !l.Adodc1->Recordset(); ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(l.Adodc1->Recordset());
        QApplication::setActiveWindow(&l);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&l));
    }
    // Shows the list, pastes `texto` with Ctrl+V into its search box (clicked
    // first) and gives back what the box keeps.
    static QString Pega(FormularioConsulta& l, const QString& texto) {
        Muestra(l);
        QGuiApplication::clipboard()->setText(texto);
        QTest::mouseClick(l.Text1, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), l.Text1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        return l.Text1->text();
    }
    static QString Actual(FormularioConsulta& l, const char* campo) {
        const db::RecordsetPtr rs = l.Adodc1->Recordset();
        return rs->Eof() || rs->Bof() ? QStringLiteral("<fuera>")
                                      : TextoValor(rs->Value(QLatin1String(campo)));
    }

    QString portapapelesAnterior;
};

// 100,000 characters after a beginning the list holds.
QString Largo(const QString& comienzo) {
    return comienzo + QString(100000 - comienzo.size(), QLatin1Char('Q'));
}

TEST_F(PegarBusqueda, CienMilCaracteresEnLaListaDeArticulos) {
    FrmConsArticulos l;
    EXPECT_EQ(Pega(l, Largo(QStringLiteral("A00"))), "A00");
    EXPECT_EQ(Actual(l, "CODARTICULO"), "A001");
    EXPECT_EQ(l.LblAviso->text(), "Ningún registro coincide con «A00Q»");
    // The box goes on searching as it did.
    QTest::keyClick(l.Text1, Qt::Key_4);
    EXPECT_EQ(l.Text1->text(), "A004");
    EXPECT_EQ(Actual(l, "CODARTICULO"), "A004");
}

TEST_F(PegarBusqueda, CienMilCaracteresEnLaListaDeUsuarios) {
    FrmConsUsuarios l;
    EXPECT_EQ(Pega(l, Largo(QStringLiteral("00002"))), "00002");
    EXPECT_EQ(Actual(l, "CODIGO"), "00002");
}

TEST_F(PegarBusqueda, CienMilCaracteresEnLaConsultaDeArticulos) {
    FrmRecuperaArtic l;
    l.Carga();
    EXPECT_EQ(Pega(l, Largo(QStringLiteral("A007"))), "A007");
    EXPECT_EQ(Actual(l, "CODARTICULO"), "A007");
}

TEST_F(PegarBusqueda, NadaQueCoincidaDejaLaCajaVaciaYLaFilaDondeEstaba) {
    FrmConsArticulos l;
    EXPECT_EQ(Pega(l, QString(100000, QLatin1Char('Q'))), "");
    EXPECT_EQ(Actual(l, "CODARTICULO"), "A001");
}

TEST_F(PegarBusqueda, UnComodinPegadoSeQuedaHastaElSiguienteCaracter) {
    FrmConsArticulos l;
    EXPECT_EQ(Pega(l, QStringLiteral("A*7") + QString(50000, QLatin1Char('Q'))), "A*7");
    EXPECT_EQ(Actual(l, "CODARTICULO"), "A007");
}

// 100,000 digits: no price reaches a number that long.
const QString kCifras(100000, QLatin1Char('7'));

// The notice that quotes the first 309 of those digits, cut short.
QString CitaCifras(const char* resto) {
    return QStringLiteral("«") + QString(39, QLatin1Char('7')) + QChar(0x2026) +
           QString::fromUtf8(resto);
}

TEST_F(PegarBusqueda, CienMilCifrasEnLaBusquedaPorUnPrecioDicenQueNoEsUnNumero) {
    FrmConsArticulos l;
    Muestra(l);
    // A click on the price column's heading makes it the search column.
    QHeaderView* cabecera = l.DataGrid1->horizontalHeader();
    QTest::mouseClick(
        cabecera->viewport(), Qt::LeftButton, {},
        QPoint(cabecera->sectionViewportPosition(3) + 5, cabecera->viewport()->height() / 4));
    ASSERT_EQ(l.Label1->Caption(), "P.V.P.");
    // The longest beginning a double holds stays: 308 sevens.
    EXPECT_EQ(Pega(l, kCifras), QString(308, QLatin1Char('7')));
    EXPECT_EQ(l.LblAviso->text(), CitaCifras("» no es un número válido para P.V.P."));
    EXPECT_EQ(Actual(l, "CODARTICULO"), "A001");
}

TEST_F(PegarBusqueda, CienMilCifrasEnElFiltroDePrecioDeLaConsultaDicenPorQueNoFiltran) {
    FrmRecuperaArtic l;
    l.Carga();
    Muestra(l);
    const int filas = l.DataGrid1->model()->rowCount();
    QLineEdit* precio =
        static_cast<ui::CabeceraFiltro*>(l.DataGrid1->horizontalHeader())->Editor(7);
    ASSERT_EQ(l.DataGrid1->Columna(7).Caption, "Pvp 1");
    QGuiApplication::clipboard()->setText(kCifras);
    QTest::mouseClick(precio, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), precio);
    QTest::keyClick(precio, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(l.LblAviso->text(),
              CitaCifras("» no es un número válido para Pvp 1: esa columna no filtra"));
    EXPECT_EQ(l.DataGrid1->model()->rowCount(), filas);
    EXPECT_EQ(l.Adodc1->Recordset()->Filter(), "");
}

}  // namespace
