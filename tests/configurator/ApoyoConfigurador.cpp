#include "ApoyoConfigurador.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "configurator/FrmConsPSArtConfigurador.h"
#include "core/Genericas.h"
#include "platform/ui/Rejilla.h"
#include "platform/ui/Servicios.h"
#include "support/Apoyo.h"
#include "support/EmpresaPrueba.h"

namespace {

// Articles A1..A5 ('OB' is an obsolete article the look-up hides), two option
// categories with their values, A1 configured with both and A3 with one.
const char* const kDatos = R"(
INSERT INTO M_GRUPART (CODGRUPO, Descripcion) VALUES ('005', 'CAMISETAS');
INSERT INTO M_GRUPART (CODGRUPO, Descripcion) VALUES ('006', 'PANTALONES');
INSERT INTO M_PROVE (CodProveedor, Descripcion) VALUES ('00007', 'PROVEEDOR SIETE');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A1', '8401', 'CAMISETA BASE', '005', '00007', 10, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A2', '8402', 'CAMISETA DOS', '005', '00007', 12, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A3', '8403', 'CAMISETA TRES', '005', NULL, 14, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A4', '8404', 'PANTALON', '006', NULL, 20, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, TIPOARTIC, PVP1) VALUES ('A5', '9405', 'OBSOLETO', '005', 'OB', 1);
INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION, OBLIGATORIO) VALUES ('COL', 'Color', 0);
INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION, OBLIGATORIO) VALUES ('TAL', 'Talla', 0);
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '001', 'Rojo');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '002', 'Azul');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '010', 'Verde');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('TAL', 'PEQ', 'Pequeña');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('TAL', 'GRA', 'Grande');
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO) VALUES ('A1', 'COL', 'Color', 'L');
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION) VALUES ('A1', 'TAL', 'Talla');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO, FOTO) VALUES ('A1', 'COL', '001', 1, 1, 1.5, 2, 3, 4, 5, 0.25, 'fotos/rojo.jpg');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO, FOTO) VALUES ('A1', 'COL', '002', 2, 2, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO, FOTO) VALUES ('A1', 'TAL', 'PEQ', 3, 0, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION) VALUES ('A3', 'XXX', 'Vieja');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO) VALUES ('A3', 'XXX', '009', 7, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO) VALUES ('A4', 'COL', '002', 8, 0, 0, 0, 0, 0, 0, 0);
)";

}  // namespace

void EmpresaConfigurador::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    const QString fichero = CreaBaseEmpresa(dir_.path(), QStringLiteral("000001"));
    EjecutaGuionEnEmpresa(fichero, QString::fromUtf8(kDatos));
    gConexionLocal = std::make_shared<db::Connection>();
    gConexionLocal->Open(CadenaConexionEmpresa(fichero));
    tipoPrevio_ = gTipoBD;
    tablaPrevia_ = gTablaArticulos;
    gTipoBD = QStringLiteral("ACCESS");
    gTablaArticulos = QStringLiteral("M_ARTIC");
    ui::EstableceDesatendido(false);
    ui::InstalaManejadorMensajes([this](const ui::Mensaje& m) {
        mensajes.append(m);
        if (respuestas.isEmpty()) return m.porDefecto;
        return respuestas.takeFirst();
    });
    ui::InstalaManejadorFin([](int estado) { throw FinPrograma{estado}; });
}

void EmpresaConfigurador::TearDown() {
    ui::InstalaManejadorFin(nullptr);
    ui::InstalaManejadorMensajes(nullptr);
    if (gConexionLocal) gConexionLocal->Close();
    gConexionLocal.reset();
    gTipoBD = tipoPrevio_;
    gTablaArticulos = tablaPrevia_;
}

QStringList EmpresaConfigurador::Filas(const QString& sql) const {
    return FilasTexto(*gConexionLocal, sql);
}

void EmpresaConfigurador::Ejecuta(const QString& sql) const { gConexionLocal->Execute(sql); }

void Escribe(ui::Rejilla* grid, int fila, int columna, const QString& texto) {
    const QModelIndex i = grid->model()->index(fila, columna);
    grid->setCurrentIndex(i);
    grid->edit(i);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor) << "no editor on cell " << fila << "," << columna;
    editor->setText(texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ConfiguradorAbierto::SetUp() {
    EmpresaConfigurador::SetUp();
    w = std::make_unique<FrmConsPSArtConfigurador>();
    w->show();
    QCoreApplication::processEvents();
}

void ConfiguradorAbierto::TearDown() {
    ui::InstalaDialogoFichero(nullptr);
    w->Cierra();
    w.reset();
    EmpresaConfigurador::TearDown();
}

void ConfiguradorAbierto::Articulo(const QString& codigo) {
    w->txtCampo[0]->setText(codigo);
    w->txtCampo_Validate(0);
}
