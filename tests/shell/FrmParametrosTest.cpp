// The parameters screen against a real company database: filled from the
// company's row, saved through "Aceptar", left alone by the close box, its
// language grid writing rows of its own, and the refusals that keep the next
// start from failing.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "ApoyoShell.h"
#include "core/Genericas.h"
#include "shell/Arranque.h"
#include "shell/FrmParametros.h"
#include "shell/Parametros.h"
#include "support/Apoyo.h"
#include "support/Captura.h"

namespace {

class PantallaParametros : public EntornoShell {
  protected:
    void SetUp() override {
        EntornoShell::SetUp();
        QMap<QString, QVariant> p = ParametrosValidos();
        p["PS_MODOCONFIGURADOR"] = -1;
        p["CADACTIVOWEB"] = "S,W";
        p["PS_IDIOMA"] = 1;
        CreaEmpresa(Datos(), QStringLiteral("000001"), &p,
                    {{1, {{"CAMPODESCRIPCION", "DESCRIPCION"}}}});
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(CadenaConexionJet(FicheroEmpresa(QStringLiteral("000001"))));
        ventana = new FrmConfiguracion;
        ventana->setTag(QStringLiteral("1"));
        ventana->txtCampo(0)->setText(QStringLiteral("000001"));
        ventana->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return ventana->ModoActivado() == "1"; }));
    }
    void TearDown() override {
        delete ventana.data();
        if (gConexionLocal) gConexionLocal->Close();
        gConexionLocal.reset();
        EntornoShell::TearDown();
    }
    QLineEdit* Caja(int i) { return ventana->txtCampo(i); }
    // The company's row, as one text (readable when a comparison fails).
    std::string Fila(const char* columnas) {
        return FilasTexto(*gConexionLocal,
                          QStringLiteral("SELECT %1 FROM M_EMPRESA WHERE CODEMPRESA='000001'")
                              .arg(QString::fromLatin1(columnas)))
            .join('\n')
            .toStdString();
    }
    QStringList Textos() {
        QStringList t;
        for (const ui::Mensaje& m : mensajes) t << m.texto;
        return t;
    }

    QPointer<FrmConfiguracion> ventana;
};

TEST_F(PantallaParametros, SeRellenaConLaFilaDeLaEmpresa) {
    EXPECT_EQ(ventana->windowTitle(), "Configuración");
    EXPECT_EQ(Caja(97)->text(), "tienda");
    EXPECT_EQ(Caja(98)->text(), "s3creta");
    EXPECT_EQ(Caja(98)->echoMode(), QLineEdit::Password) << "passwords never in clear";
    EXPECT_EQ(Caja(103)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Caja(3)->text(), "S,W");
    EXPECT_EQ(Caja(108)->text(), "") << "null shown as empty";
    EXPECT_EQ(Caja(113)->text(), "1");
    EXPECT_TRUE(ventana->ChkConfigurador->isChecked()) << "yes ticks the box";
    EXPECT_TRUE(ventana->Tag().isEmpty());
    EXPECT_EQ(ventana->SSTab3->tabText(0), "Base de datos");
    EXPECT_EQ(ventana->SSTab3->tabText(1), "Ftp");
    EXPECT_EQ(ventana->SSTab3->tabText(2), "Parámetros");
    EXPECT_EQ(ventana->Adodc1->RecordCount(), 1);
    EXPECT_TRUE(mensajes.isEmpty()) << "filling asks nothing";
    // The README's picture, on the parameters tab.
    ventana->SSTab3->setCurrentIndex(2);
    GuardaCaptura(ventana, QStringLiteral("FrmConfiguracion"));
}

TEST_F(PantallaParametros, AceptarGuardaLaFilaYCargaParamLaVe) {
    Caja(111)->setText(QStringLiteral("http://tienda.example.com/l'outlet"));
    Caja(3)->clear();
    Caja(8)->setText(QStringLiteral("01,02"));
    ventana->ChkConfigurador->setChecked(false);
    ventana->CmdAceptar->click();
    EXPECT_TRUE(ventana->Descargado()) << Textos().join('\n').toStdString();
    EXPECT_EQ(Fila("WWW, CADACTIVOWEB, PSALMACENES, PS_MODOCONFIGURADOR, USER_BD"),
              "http://tienda.example.com/l'outlet||01,02|False|tienda");
    EXPECT_EQ(Fila("IIF(CADACTIVOWEB IS NULL, 'null', 'valor')"), "null")
        << "an emptied box is saved as null";
    CargaParam(QStringLiteral("000001"));
    EXPECT_EQ(gSitioWeb, "http://tienda.example.com/l'outlet/");
    EXPECT_EQ(gAlmacenes, "01,02");
    EXPECT_EQ(gLetrasActivoWeb, "S") << "the emptied box takes the loader's default";
    EXPECT_FALSE(gModoConfigurador);
}

TEST_F(PantallaParametros, CerrarSinAceptarNoTocaLaFilaPeroLaRejillaSiGuarda) {
    Caja(97)->setText(QStringLiteral("otro"));
    ui::Rejilla* grid = ventana->DataGrid1;
    const QModelIndex nueva = grid->model()->index(grid->model()->rowCount() - 1, 1);
    grid->setCurrentIndex(nueva);
    grid->edit(nueva);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("2"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ventana->Cierra());
    EXPECT_EQ(Fila("USER_BD"), "tienda");
    EXPECT_EQ(
        FilasTexto(*gConexionLocal,
                   QStringLiteral("SELECT CODEMPRESA, IDIOMA FROM PS_IDIOMAS ORDER BY IDIOMA"))
            .join(' ')
            .toStdString(),
        "000001|1 000001|2")
        << "the new row got the company code by itself";
}

TEST_F(PantallaParametros, ModoConfiguradorPreguntaYNoLoDesmarca) {
    ventana->ChkConfigurador->setChecked(false);
    EXPECT_TRUE(mensajes.isEmpty()) << "unticking asks nothing";
    ventana->ChkConfigurador->setChecked(true);  // the box's default answer is No
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].texto.startsWith("ATENCIÓN. Si selecciona esta opción"));
    EXPECT_EQ(mensajes[0].botones, ui::Botones::YesNo);
    EXPECT_FALSE(ventana->ChkConfigurador->isChecked());
    EXPECT_EQ(Fila("PS_MODOCONFIGURADOR"), "True") << "nothing written before Aceptar";
}

TEST_F(PantallaParametros, IdiomaNoNumericoSeVaciaAlSalir) {
    Caja(113)->setText(QStringLiteral("es"));
    emit Caja(113)->editingFinished();
    EXPECT_EQ(Caja(113)->text(), "");
    Caja(113)->setText(QStringLiteral("3"));
    emit Caja(113)->editingFinished();
    EXPECT_EQ(Caja(113)->text(), "3");
}

TEST_F(PantallaParametros, AceptarRechazaLoQueImpediriaArrancar) {
    const struct {
        int caja;
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {99, "", "El campo «Servidor:» de «Base de datos» no puede estar vacío."},
        {103, " ", "El campo «Clave:» de «Ftp» no puede estar vacío."},
        {105, "21x", "El campo «Puerto:» de «Ftp» tiene que ser un número entero entre 1 y 65535."},
        {119, "99999",
         "El campo «PVP Def:» de «Parámetros» tiene que ser un número entero entre -32768 y "
         "32767."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje);
        const QString antes = Caja(c.caja)->text();
        Caja(c.caja)->setText(QString::fromUtf8(c.texto));
        mensajes.clear();
        ventana->CmdAceptar->click();
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_EQ(mensajes[0].texto,
                  QString::fromUtf8(c.mensaje) + QStringLiteral(" No se ha guardado nada."));
        EXPECT_FALSE(ventana->Descargado());
        Caja(c.caja)->setText(antes);
    }
    EXPECT_EQ(Fila("SERVER_BD, PASS_FTP, PUERTO_FTP"), "127.0.0.1|ftpclave|2121");
}

TEST_F(PantallaParametros, LosExtremosDelRangoSeGuardanYLoQueSePasaNo) {
    auto teclea = [](QLineEdit* caja, const char* texto) {
        caja->setFocus();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, QString::fromLatin1(texto));
    };
    const struct {
        int caja;
        const char* pasado;
        const char* mensaje;
    } pasados[] = {
        {100, "65536",
         "El campo «Puerto:» de «Base de datos» tiene que ser un número entero entre 1 y 65535."},
        {105, "0", "El campo «Puerto:» de «Ftp» tiene que ser un número entero entre 1 y 65535."},
        {6, "-32769",
         "El campo «Versión Prestashop» tiene que ser un número entero entre -32768 y 32767."},
        {119, "32768",
         "El campo «PVP Def:» de «Parámetros» tiene que ser un número entero entre -32768 y "
         "32767."},
    };
    for (const auto& c : pasados) {
        SCOPED_TRACE(c.pasado);
        const QString antes = Caja(c.caja)->text();
        teclea(Caja(c.caja), c.pasado);
        mensajes.clear();
        QTest::mouseClick(ventana->CmdAceptar, Qt::LeftButton);
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_EQ(mensajes[0].texto,
                  QString::fromUtf8(c.mensaje) + QStringLiteral(" No se ha guardado nada."));
        EXPECT_FALSE(ventana->Descargado());
        teclea(Caja(c.caja), antes.toLatin1().constData());
    }
    EXPECT_EQ(Fila("PUERTO_BD, PUERTO_FTP"), "3307|2121") << "nothing was saved";
    teclea(Caja(100), "65535");
    teclea(Caja(105), "65535");
    teclea(Caja(6), "32767");
    teclea(Caja(119), "32767");
    mensajes.clear();
    QTest::mouseClick(ventana->CmdAceptar, Qt::LeftButton);
    EXPECT_TRUE(ventana->Descargado()) << Textos().join('\n').toStdString();
    EXPECT_EQ(Fila("PUERTO_BD, PUERTO_FTP, PS_VERSION, PS_PVPDEF"), "65535|65535|32767|32767");
}

}  // namespace
