// The form and grid helpers: re-layout on resize, values into controls, the
// file dialog, and an editable grid's events and row buffer.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "EntornoLista.h"
#include "browse/AyudasFormulario.h"
#include "browse/Func_Cons.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Retorno.h"
#include "support/Apoyo.h"

namespace {

QRect Caja(const QWidget* w) { return w->geometry(); }

// The form is laid out for 600x400 and the window is then made 100 taller, so there is slack for
// the grid to take.
TEST(Redimensiona, UnaRejillaCreceYLoDeDebajoBaja) {
    QWidget v;
    v.resize(600, 400);
    auto* g = new ui::Rejilla(&v);
    g->setGeometry(10, 10, 580, 300);
    auto* boton = new QPushButton(&v);
    boton->setGeometry(10, 330, 80, 25);
    auto* lado = new QLabel(&v);  // beside the grid's bottom edge: above it, stays
    lado->setGeometry(10, 200, 50, 20);
    v.resize(600, 500);
    // The window is already at its new size before the call. As the other tests show, the slack is
    // what lies between the lowest control's bottom plus kMargenAbajo and the window's bottom.
    RedimensionaControles(&v, 600, 400);
    // The button below the grid is moved, not stretched. With a height of 500, its top becomes 500
    // - kMargenAbajo - 25.
    EXPECT_EQ(Caja(boton).bottom() + 1, 500 - kMargenAbajo) << "lowest control ends at the margin";
    // The grid grows by exactly the distance the control below it moved, so the gap between them
    // stays the same.
    EXPECT_EQ(Caja(g).height(), 300 + (Caja(boton).y() - 330))
        << "grown by what the controls moved";
    // The label's top of 200 lies inside the grid's span of 10 to 310, so it does not count as
    // below the grid and keeps its place.
    EXPECT_EQ(Caja(lado).y(), 200);
    EXPECT_EQ(Caja(g).right() + 1, 600 - kMargenDerecha + kSolapeRejilla)
        << "the grid reaches the right margin, less its overlap";
}

// There are two stacked grids and 1,000 pixels of slack: each grid takes half, and everything
// below a grid also moves by that grid's growth.
TEST(Redimensiona, DosRejillasSeRepartenLaHolgura) {
    QWidget v;
    auto* a = new ui::Rejilla(&v);
    a->setGeometry(10, 10, 580, 100);
    auto* b = new ui::Rejilla(&v);
    b->setGeometry(10, 120, 580, 100);
    auto* boton = new QPushButton(&v);
    boton->setGeometry(10, 250, 80, 25);
    // slack of 1,000: lowest bottom 275, margin below
    v.resize(600, 275 + kMargenAbajo + 1000);
    RedimensionaControles(&v, 600, 300);
    // Each grid gets 1000 / 2 = 500, so the height goes from 100 to 600. The width is held here
    // because the right edge already sits on the margin in this 600-wide layout.
    EXPECT_EQ(Caja(a), QRect(10, 10, 580, 600)) << "grown by half, as wide as before";
    // The grid moves by the upper grid's growth: 120 + 500.
    EXPECT_EQ(Caja(b).y(), 620) << "the lower grid moves down by half";
    EXPECT_EQ(Caja(b).height(), 600) << "and grows by half";
    // The button moves by both grids' growth: 250 + 500 + 500.
    EXPECT_EQ(Caja(boton).y(), 1250);
}

// The window at 400x300 is smaller than the 600x400 layout, so nothing moves. The button stays
// even though it sticks out past the right edge.
TEST(Redimensiona, VentanaMenorQueSuDisenoNoCambia) {
    QWidget v;
    auto* g = new ui::Rejilla(&v);
    g->setGeometry(10, 10, 580, 300);
    auto* boton = new QPushButton(&v);
    boton->setGeometry(500, 330, 80, 25);
    v.resize(400, 300);
    RedimensionaControles(&v, 600, 400);
    EXPECT_EQ(Caja(g), QRect(10, 10, 580, 300));
    EXPECT_EQ(Caja(boton), QRect(500, 330, 80, 25));
}

TEST(Redimensiona, RejillaQueQuedariaSinAnchoLoConserva) {
    QWidget v;
    auto* g = new ui::Rejilla(&v);
    g->setGeometry(10, 10, 50, 300);
    auto* boton = new QPushButton(&v);
    boton->setGeometry(500, 10, 200, 25);  // right of the grid, beyond the window
    v.resize(600, 400);
    RedimensionaControles(&v, 600, 400);
    EXPECT_EQ(Caja(g).width(), 50) << "a negative slack would leave it no width";
    // The control that overhangs is brought back so its right edge sits on the margin. This is
    // independent of the grid keeping its width.
    EXPECT_EQ(Caja(boton).right() + 1, 600 - kMargenDerecha);
}

TEST(PonValor, CadaClaseDeControl) {
    QCheckBox casilla;
    const struct {
        QVariant valor;
        Qt::CheckState estado;
    } casos[] = {{true, Qt::Checked},
                 {false, Qt::Unchecked},
                 {2, Qt::PartiallyChecked},
                 {QVariant(), Qt::Unchecked},
                 {1, Qt::Checked}};
    // The cases run on one box in order, so each case starts from the previous state. The null
    // case follows the partial one and shows that null clears it.
    for (const auto& c : casos) {
        ui::PonValorControl(&casilla, c.valor);
        EXPECT_EQ(casilla.checkState(), c.estado) << c.valor.toString().toStdString();
    }
    // A text that reads as no check state is rejected with ui::ErrorControl instead of being
    // ignored.
    EXPECT_THROW(ui::PonValorControl(&casilla, QStringLiteral("abc")), ui::ErrorControl);

    QComboBox lista;
    lista.addItems({QStringLiteral("uno"), QStringLiteral("dos")});
    lista.setCurrentIndex(1);
    ui::PonValorControl(&lista, QString());
    EXPECT_EQ(lista.currentIndex(), 0) << "an empty text selects the first entry";
    // A text equal to an entry's text selects that entry.
    ui::PonValorControl(&lista, QStringLiteral("dos"));
    EXPECT_EQ(lista.currentIndex(), 1);

    QLineEdit caja;
    // A number is written as its plain text form.
    ui::PonValorControl(&caja, 12.5);
    EXPECT_EQ(caja.text(), "12.5");
    // With no value given, the edit box is emptied.
    ui::PonValorControl(&caja);
    EXPECT_EQ(caja.text(), "");

    ui::SelectorFecha conCasilla;
    conCasilla.setCheckBox(true);
    // With the tick box enabled, a date both ticks it and sets it.
    ui::PonValorControl(&conCasilla, QDate(2026, 1, 2));
    EXPECT_EQ(conCasilla.Value().toDate(), QDate(2026, 1, 2));
    ui::PonValorControl(&conCasilla);
    EXPECT_TRUE(conCasilla.Value().isNull()) << "no value unticks it";
    ui::SelectorFecha sinCasilla;
    sinCasilla.setValue(QDate(2000, 1, 1));
    // Without a tick box there is no empty state, so an empty text puts today's date in place of
    // the earlier 2000-01-01.
    ui::PonValorControl(&sinCasilla, QString());
    EXPECT_EQ(sinCasilla.Value().toDate(), QDate::currentDate()) << "empty: today";
    ui::SelectorFecha hora;
    hora.setFormat(ui::SelectorFecha::Hora);
    // In time format, no value shows midnight rather than blank.
    ui::PonValorControl(&hora);
    EXPECT_EQ(hora.Text(), "00:00");

    QPushButton boton;
    // A push button takes no value, so any value raises ui::ErrorControl.
    EXPECT_THROW(ui::PonValorControl(&boton, 1), ui::ErrorControl);
}

TEST(SeleccionaFicheroTest, CancelarDevuelveVacioYLaCarpetaNoCambia) {
    QTemporaryDir otra;
    const QString antes = QDir::currentPath();
    QString filtroVisto;
    // The stub stands in for the file dialog. It records the filter it is given, changes the
    // working folder as a real dialog may, and cancels.
    ui::InstalaDialogoFichero([&](const QString& filtro, const QString&, const QString&) {
        filtroVisto = filtro;
        QDir::setCurrent(otra.path());  // the dialog wandered off
        return QString();
    });
    ui::DialogoComun dialogo;
    // The filter in "description|patterns" form is turned into Qt's "description (patterns)" form:
    // the semicolons become spaces, so "*.jpg;*.bmp;*.tif" gives "(*.jpg *.bmp *.tif)".
    EXPECT_EQ(SeleccionaFichero(dialogo, "Imagenes (*.jpg,*.bmp,*.tif)|*.jpg;*.bmp;*.tif"), "");
    // SeleccionaFichero puts the working folder back even when the dialog is cancelled.
    EXPECT_EQ(QDir::currentPath(), antes);
    EXPECT_EQ(filtroVisto, "Imagenes (*.jpg,*.bmp,*.tif) (*.jpg *.bmp *.tif)");
    ui::InstalaDialogoFichero([](const QString&, const QString&, const QString&) {
        return QStringLiteral("/fotos/a.jpg");
    });
    // Called without a filter, the stub's chosen path is returned as is.
    EXPECT_EQ(SeleccionaFichero(dialogo), "/fotos/a.jpg");
    EXPECT_TRUE(dialogo.FileName.isEmpty()) << "the next use starts empty";
    ui::InstalaDialogoFichero(nullptr);
}

// An editable user grid as the user list has it.
class RejillaEditable : public EntornoLista {
  protected:
    // The two users give rows 0 and 1. With add-new allowed, row 2 is the new-row line.
    void SetUp() override {
        EntornoLista::SetUp();
        gConexionLocal->Execute(
            QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE) VALUES ('00001', 'ANA')"));
        gConexionLocal->Execute(
            QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE) VALUES ('00002', 'LUIS')"));
        grid = new ui::Rejilla(&ventana);
        grid->AgregaColumna(QStringLiteral("CODIGO"), QStringLiteral("Código"));
        grid->AgregaColumna(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"));
        grid->setAllowAddNew(true);
        grid->setAllowUpdate(true);
        grid->setDataSource(&datos);
        ventana.resize(400, 300);
        ventana.show();
        ventana.Carga();
        CargaConsulta(*grid, datos, QStringLiteral("USUARIOS"), etiqueta);
        // The signals are connected only after CargaConsulta, so loading records nothing and each
        // test's event list starts empty.
        QObject::connect(grid, &ui::Rejilla::OnAddNew, grid, [this] { eventos << "OnAddNew"; });
        QObject::connect(grid, &ui::Rejilla::BeforeColUpdate, grid,
                         [this](int c, const QVariant&, bool*) {
                             eventos << "BeforeColUpdate " + QString::number(c);
                         });
        QObject::connect(grid, &ui::Rejilla::AfterColUpdate, grid,
                         [this](int c) { eventos << "AfterColUpdate " + QString::number(c); });
        QObject::connect(grid, &ui::Rejilla::AfterColEdit, grid,
                         [this](int c) { eventos << "AfterColEdit " + QString::number(c); });
        QObject::connect(grid, &ui::Rejilla::RowColChange, grid,
                         [this](int f, int) { eventos << "RowColChange " + QString::number(f); });
    }
    // Types a value into a cell and presses Enter.
    void Escribe(int fila, int columna, const QString& texto) {
        const QModelIndex i = grid->model()->index(fila, columna);
        // Making the cell current before editing fires the row change first, which is why
        // "RowColChange" leads the expected event order.
        grid->setCurrentIndex(i);
        grid->edit(i);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        // An ASSERT inside a helper only returns from the helper. The test then goes on, but with
        // a recorded failure.
        ASSERT_TRUE(editor);
        editor->setText(texto);
        // Return commits the editor's text to the model, which raises the column-update signals.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits from the loop
        // Closed editors are deleted later. Flushing them now keeps the next Escribe's findChild
        // from finding the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The grid is created as a child of this window, so the window owns and deletes it.
    ui::Formulario ventana;
    ui::Rejilla* grid = nullptr;
    ui::ControlDatos datos;
    ui::EtiquetaBusqueda etiqueta;
    // The signal names recorded in the order they fired.
    QStringList eventos;
};

TEST_F(RejillaEditable, EventosEnOrdenYFilaGrabadaAlSalir) {
    Escribe(0, 1, QStringLiteral("ANABEL"));
    EXPECT_EQ(eventos, (QStringList{"RowColChange 0", "BeforeColUpdate 1", "AfterColUpdate 1",
                                    "AfterColEdit 1"}));
    // The edited row stays pending in the grid's buffer until the cursor leaves the row.
    EXPECT_TRUE(grid->FilaPendiente());
    EXPECT_EQ(
        FilasTexto(*gConexionLocal, QStringLiteral("SELECT NOMBRE FROM USUARIOS ORDER BY CODIGO")),
        (QStringList{"ANA", "LUIS"}))
        << "nothing written while the operator stays on the row";
    // Moving to another row writes the pending row to the table.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    EXPECT_FALSE(grid->FilaPendiente());
    EXPECT_EQ(
        FilasTexto(*gConexionLocal, QStringLiteral("SELECT NOMBRE FROM USUARIOS ORDER BY CODIGO")),
        (QStringList{"ANABEL", "LUIS"}));
    EXPECT_EQ(eventos.last(), "RowColChange 0");
}

TEST_F(RejillaEditable, SoloLaVentanaDeArribaGrabaSuFila) {
    Escribe(0, 1, QStringLiteral("ANABEL"));
    {
        // Loading a second form puts it above the grid's window, so the grid's window is no longer
        // the top one.
        ui::Formulario encima;  // a look-up opened over the grid's window
        encima.Carga();
        // Not being on top is not a failure: the call returns true, but it writes nothing and the
        // row stays pending.
        EXPECT_TRUE(GrabaFilaGrid(&ventana, *grid, datos));
        EXPECT_TRUE(grid->FilaPendiente());
        EXPECT_EQ(FilasTexto(*gConexionLocal,
                             QStringLiteral("SELECT NOMBRE FROM USUARIOS ORDER BY CODIGO")),
                  (QStringList{"ANA", "LUIS"}));
        // Once the form above is closed, the grid's window is on top again and may write its row.
        EXPECT_TRUE(encima.Cierra());
    }
    EXPECT_TRUE(GrabaFilaGrid(&ventana, *grid, datos));
    EXPECT_FALSE(grid->FilaPendiente());
    EXPECT_EQ(
        FilasTexto(*gConexionLocal, QStringLiteral("SELECT NOMBRE FROM USUARIOS ORDER BY CODIGO")),
        (QStringList{"ANABEL", "LUIS"}));
}

TEST_F(RejillaEditable, FilaConTodasSusCeldasVaciadasNoSeGraba) {
    Escribe(1, 0, QString());
    Escribe(1, 1, QString());
    // A row whose cells were all emptied is neither written nor reported. The call still returns
    // true and the row is left pending.
    EXPECT_TRUE(GrabaFilaGrid(&ventana, *grid, datos));
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         QStringLiteral("SELECT CODIGO, NOMBRE FROM USUARIOS ORDER BY CODIGO")),
              (QStringList{"00001|ANA", "00002|LUIS"}));
    EXPECT_TRUE(grid->FilaPendiente()) << "left as the operator left it";
}

TEST_F(RejillaEditable, FilaNuevaRechazadaSeAvisaYSigueEnEdicion) {
    Escribe(2, 0, QStringLiteral("00001"));  // the add-new line; the key exists
    EXPECT_TRUE(eventos.contains("OnAddNew"));
    // The new row is announced before its first cell is updated.
    EXPECT_LT(eventos.indexOf("OnAddNew"), eventos.indexOf("BeforeColUpdate 0"));
    EXPECT_EQ(grid->AddNewMode(), 2);
    // The key 00001 already exists, so writing fails. The caller gets false and one critical
    // message.
    EXPECT_FALSE(GrabaFilaGrid(&ventana, *grid, datos));
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Critico);
    // The wording comes from the database engine, so only the word for the broken rule is checked.
    EXPECT_TRUE(mensajes[0].texto.contains("UNIQUE", Qt::CaseInsensitive) ||
                mensajes[0].texto.contains("duplic", Qt::CaseInsensitive))
        << mensajes[0].texto.toStdString();
    EXPECT_TRUE(grid->FilaPendiente()) << "the row is not lost";
    // Changing the key on the same pending row lets the second write succeed.
    Escribe(2, 0, QStringLiteral("00003"));
    EXPECT_TRUE(GrabaFilaGrid(&ventana, *grid, datos)) << mensajes.back().texto.toStdString();
    EXPECT_EQ(
        FilasTexto(*gConexionLocal, QStringLiteral("SELECT CODIGO FROM USUARIOS ORDER BY CODIGO")),
        (QStringList{"00001", "00002", "00003"}));
}

}  // namespace

namespace {

TEST_F(RejillaEditable, FilaEditadaSeGrabaAntesDeFiltrarOMoverElCursor) {
    Escribe(0, 1, QStringLiteral("ANABEL"));
    datos.Recordset()->MoveLast();  // a search moved the list on
    // The data control tells the grid its record moved. The grid writes the pending row first and
    // then follows the cursor to row 1.
    datos.AvisaMovimiento();
    EXPECT_FALSE(grid->FilaPendiente());
    EXPECT_EQ(grid->Row(), 1) << "the cursor stays where the search put it";
    Escribe(1, 1, QStringLiteral("LUISA"));
    grid->setFilterText(1, QStringLiteral("LUISA"));
    grid->setCol(1);
    // The filter on column 1 is applied only after the edited row is written, so the filter sees
    // "LUISA" and keeps one record.
    AplicaFiltroBarra(*grid, datos);
    EXPECT_EQ(
        FilasTexto(*gConexionLocal, QStringLiteral("SELECT NOMBRE FROM USUARIOS ORDER BY CODIGO")),
        (QStringList{"ANABEL", "LUISA"}));
    EXPECT_EQ(datos.RecordCount(), 1) << "filtered after the row was written";
}

}  // namespace

namespace {

TEST(RetornoValorTest, LaConsultaDevuelveAlControlOcultoRegistradoUnaVez) {
    // A hidden box cannot take the focus: the opener registers it instead.
    ui::Formulario abridor;
    auto* oculto = new QLineEdit(&abridor);
    oculto->hide();
    abridor.Carga();
    ui::Formulario consulta;
    consulta.Carga();
    // The look-up loaded second sits directly over the opener.
    EXPECT_EQ(ui::VentanaDebajo(&consulta), &abridor);
    ui::RegistraControlRetorno(&abridor, oculto);
    // The value goes to the control the opener registered, even though that control is hidden.
    EXPECT_TRUE(ui::DevuelveValor(&consulta, QStringLiteral("A003")));
    EXPECT_EQ(oculto->text(), "A003");
    // The registration is used up by the first return. With no focused control to fall back on,
    // the second call returns false and leaves the text alone.
    EXPECT_FALSE(ui::DevuelveValor(&consulta, QStringLiteral("B")))
        << "used once; nothing has the focus";
    EXPECT_EQ(oculto->text(), "A003");
}

}  // namespace
