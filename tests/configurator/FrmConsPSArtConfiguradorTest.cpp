// The configurator window on the fixture company: the article box, both
// grids, the value pictures, the search bars and the export tab.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>

#include "ApoyoConfigurador.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "browse/FrmRecuperaArtic.h"
#include "configurator/FrmConsCategoriasOpcionales.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "configurator/ImagenValor.h"
#include "core/Genericas.h"
#include "platform/ui/Servicios.h"

namespace {

using Configurador = ConfiguradorAbierto;

TEST_F(Configurador, ElArticuloElegidoEnLaConsultaMuestraSuDescripcionYSusCategorias) {
    CuandoSeMuestre<FrmRecuperaArtic>([](FrmRecuperaArtic* b) {
        EXPECT_FALSE(b->DevuelveCodAlternativo);
        b->Retorna();  // the first row: A1
    });
    w->txtCampo_DblClick(0);
    EXPECT_EQ(w->txtCampo[0]->text(), "A1");
    EXPECT_EQ(w->LblDesArt->text(), "CAMISETA BASE");
    EXPECT_EQ(w->Adodc1->RecordCount(), 2);
    EXPECT_TRUE(w->DataGrid1->isEnabled());
    EXPECT_EQ(w->CategoriaActual(), "COL");
    EXPECT_EQ(w->Adodc2->RecordCount(), 2);
}

TEST_F(Configurador, UnArticuloDesconocidoVaciaYDeshabilitaLasRejillas) {
    Articulo(QStringLiteral("A1"));
    Articulo(QStringLiteral("NO'EXISTE"));
    EXPECT_EQ(w->txtCampo[0]->text(), "");
    EXPECT_EQ(w->LblDesArt->text(), "");
    EXPECT_EQ(w->Adodc1->RecordCount(), 0);
    EXPECT_EQ(w->Adodc2->RecordCount(), 0);
    EXPECT_FALSE(w->DataGrid1->isEnabled());
    EXPECT_FALSE(w->DataGrid2->isEnabled());
    EXPECT_FALSE(w->CmdExaminar->isEnabled());
}

TEST_F(Configurador, UnaCategoriaEnMinusculasSeGuardaEnMayusculasYConSi_ValoresConIdYSecuencia) {
    Articulo(QStringLiteral("A2"));
    respuestas = {ui::Respuesta::Yes};
    Escribe(w->DataGrid1, 0, 1, QStringLiteral("col"));
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "Desea recuperar todos los valores de la categoria seleccionada?");
    w->DataGrid1->GrabaFila();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION FROM "
                                   "PS_CONF_ART_CAT WHERE CODARTICULO='A2'")),
              QStringList({"A2|COL|Color"}));
    // Highest ID in the table is 8: the new rows follow it.
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID,SECUENCIA FROM PS_CONF_ART_VAL WHERE "
                                   "CODARTICULO='A2' ORDER BY ID")),
              QStringList({"001|9|1", "002|10|2", "010|11|10"}));
    EXPECT_EQ(w->Adodc2->RecordCount(), 3);
}

TEST_F(Configurador, UnaCategoriaQueNoExisteSeRechaza) {
    Articulo(QStringLiteral("A2"));
    Escribe(w->DataGrid1, 0, 1, QStringLiteral("zzz"));
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "Codigo de categoria incorrecto");
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_CAT WHERE CODARTICULO='A2'")),
              QStringList({"0"}));
}

TEST_F(Configurador, UnCodigoDeValorCambiadoTomaUnIdNuevo) {
    Articulo(QStringLiteral("A1"));
    ASSERT_EQ(w->CategoriaActual(), "COL");
    // Values ordered by SECUENCIA: 001 (1), 002 (2).
    Escribe(w->DataGrid2, 1, 2, QStringLiteral("010"));
    w->DataGrid2->GrabaFila();
    EXPECT_TRUE(mensajes.isEmpty());
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID,SECUENCIA,INC_PVP,PESO FROM PS_CONF_ART_VAL "
                                   "WHERE CODARTICULO='A1' AND CODCATEGORIA='COL' ORDER BY ID")),
              QStringList({"001|1|1|1.5|0.25", "010|9|0|0|0"}));
}

TEST_F(Configurador, UnValorQueNoEsDeLaCategoriaSeRechazaYLaFilaQuedaComoEstaba) {
    Articulo(QStringLiteral("A1"));
    Escribe(w->DataGrid2, 0, 2, QStringLiteral("peq"));
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "Valor no valido");
    w->DataGrid2->GrabaFila();
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1' "
                                   "AND CODCATEGORIA='COL' ORDER BY ID")),
              QStringList({"001|1", "002|2"}));
}

TEST_F(Configurador, UnaLetraEnUnIncrementoDePrecioQuedaEnCero) {
    Articulo(QStringLiteral("A1"));
    Escribe(w->DataGrid2, 0, 6, QStringLiteral("x"));
    w->DataGrid2->GrabaFila();
    EXPECT_EQ(Filas(QStringLiteral("SELECT INC_PVP,INC_PVP2 FROM PS_CONF_ART_VAL WHERE ID=1")),
              QStringList({"1.5|0"}));
}

TEST_F(Configurador, BorrarUnaCategoriaDelArticuloSeLlevaSusValores) {
    Articulo(QStringLiteral("A1"));
    w->DataGrid1->setFocus();
    w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(0, 0));  // first column current
    QTest::keyClick(w->DataGrid1, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO='A1'")),
              QStringList({"TAL"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM PS_CONF_ART_VAL WHERE "
                                   "CODARTICULO='A1'")),
              QStringList({"TAL"}));
}

TEST_F(Configurador, LaFotoElegidaSeGuardaSeMuestraAjustadaYSeQuita) {
    const QString ruta = Carpeta() + QStringLiteral("/azul.png");
    QImage imagen(300, 100, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    ASSERT_TRUE(imagen.save(ruta));
    ui::InstalaDialogoFichero(
        [ruta](const QString&, const QString&, const QString&) { return ruta; });
    Articulo(QStringLiteral("A1"));
    w->DataGrid2->setCurrentIndex(w->DataGrid2->model()->index(1, 2));  // value 002
    ASSERT_EQ(w->ValorActual(), "002");
    w->CmdExaminar_Click();
    EXPECT_EQ(Filas(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE ID=2")),
              QStringList({ruta}));
    EXPECT_EQ(w->txtCampo[1]->text(), ruta);
    const auto r = GeometriaImagen(300 * kTwipsPorPixel, 100 * kTwipsPorPixel);
    ASSERT_TRUE(r.has_value());
    const QRect esperado = QRectF(r->left() / kTwipsPorPixel, r->top() / kTwipsPorPixel,
                                  r->width() / kTwipsPorPixel, r->height() / kTwipsPorPixel)
                               .toRect();
    EXPECT_EQ(w->ImgFoto->geometry(), esperado);
    EXPECT_FALSE(w->ImgFoto->pixmap().isNull());
    GuardaCaptura(w.get(), QStringLiteral("FrmConsPSArtConfigurador"));

    respuestas = {ui::Respuesta::Yes};
    w->CmdQuitar_Click();
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_EQ(mensajes.last().texto, "Desea eliminar la imagen de la Categoria: COL Valor: 002?");
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE ID=2 AND FOTO IS "
                                   "NULL")),
              QStringList({"1"}));
    EXPECT_TRUE(w->ImgFoto->pixmap().isNull());
    EXPECT_EQ(w->txtCampo[1]->text(), "");
}

TEST_F(Configurador, UnaRutaDeMasDe255CaracteresNoSeGuarda) {
    const QString ruta =
        QStringLiteral("/") + QString(300, QLatin1Char('a')) + QStringLiteral(".jpg");
    ui::InstalaDialogoFichero(
        [ruta](const QString&, const QString&, const QString&) { return ruta; });
    Articulo(QStringLiteral("A1"));
    w->CmdExaminar_Click();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "La ruta de la fotografía no puede ser de más de 255 caracteres");
    EXPECT_EQ(Filas(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE ID=1")),
              QStringList({"fotos/rojo.jpg"}));
}

TEST_F(Configurador, QuitarFiltrosEnLaListaDeValoresSoloRecargaEsaLista) {
    Articulo(QStringLiteral("A1"));
    w->TxtFiltro->setText(QStringLiteral("(CODCATEGORIA='COL')"));
    w->LlenaGridCat();
    w->txtFiltro2->setText(QStringLiteral("(VALOR='001')"));
    w->LlenaGridVal();
    ASSERT_EQ(w->Adodc2->RecordCount(), 1);
    const db::RecordsetPtr categorias = w->Adodc1->Recordset();
    emit w->Toolbar2->ButtonMenuClick(QStringLiteral("FILTRO"), QStringLiteral("Quitar Filtros"));
    EXPECT_EQ(w->txtFiltro2->text(), "");
    EXPECT_EQ(w->Adodc2->RecordCount(), 2);
    EXPECT_EQ(w->TxtFiltro->text(), "(CODCATEGORIA='COL')");
    EXPECT_EQ(w->Adodc1->Recordset(), categorias);
}

TEST_F(Configurador, LaCategoriaElegidaEnLaConsultaLlegaALaFilaNueva) {
    Articulo(QStringLiteral("A2"));
    w->DataGrid1->setFocus();
    w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(0, 1));
    w->DataGrid1->setCol(1);
    respuestas = {ui::Respuesta::No};
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* o) {
        o->Adodc1->Recordset()->MoveLast();  // TAL
        o->Adodc1->AvisaMovimiento();
        o->CmdRetorna_Click();
    });
    w->AbreBusquedaCategoria();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION FROM "
                                   "PS_CONF_ART_CAT WHERE CODARTICULO='A2'")),
              QStringList({"A2|TAL|Talla"}));
    EXPECT_EQ(w->DataGrid1->Col(), 2);
}

TEST_F(Configurador, CerrarElFiltroDeLaListaDeValoresSoloRecargaEsaLista) {
    Articulo(QStringLiteral("A1"));
    const db::RecordsetPtr categorias = w->Adodc1->Recordset();
    const db::RecordsetPtr valores = w->Adodc2->Recordset();
    CuandoSeMuestre<FrmCadenaBooleanaAvanzada>([](FrmCadenaBooleanaAvanzada* f) { f->Cierra(); });
    emit w->Toolbar2->ButtonClick(QStringLiteral("FILTRO"));
    EXPECT_NE(w->Adodc2->Recordset(), valores);
    EXPECT_EQ(w->Adodc1->Recordset(), categorias);
    EXPECT_EQ(w->Adodc2->RecordCount(), 2);
}

}  // namespace
