#pragma once
// What the price, combination and stock step tests share: a fresh shop at one
// schema level and a company database with the full ERP schema, a dump in
// progress whose log is kept, and the article row read through the real
// article selection, so the steps see the selection's own columns.

#include <QSqlDatabase>

#include "EntornoFase.h"
#include "core/BaseDatos.h"
#include "support/EmpresaPrueba.h"
#include "sync/ContenidoArticulo.h"
#include "sync/SeleccionArticulos.h"

class EntornoContenido : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        guarda_ = {gPvpDefecto, gAlmacenes, gModoConfigurador, gSufijoSesion, gTipoBD};
        for (const QString& s : SentenciasEsquemaERP(QStringLiteral("EMPRESA"))) ErpEjecuta(s);
        gCampoDescripcion = {QStringLiteral("DESCRIPCION"), QStringLiteral("DESCRIPCIO2")};
        gCampoNotas = {QStringLiteral("NOTAS"), QStringLiteral("NOTAS")};
        for (QStringList* l : {&gCampoDescCorta, &gCampoEtiquetas, &gCampoPalabrasClave,
                               &gCampoMetaTituloArt, &gCampoMetaDescArt})
            *l = {QStringLiteral("NULL"), QStringLiteral("NULL")};
        gCampoFamAlternativas = QStringLiteral("FAMALTERNATIVAS");
        gCampoPeso = QStringLiteral("KILOS");
        gCampoCantMinima = QStringLiteral("CANTMINIMA");
        gTablaArticulos = QStringLiteral("M_ARTIC");
        gSufijoSesion = QStringLiteral("20240515103000");
        gPvpDefecto = 1;
        gAlmacenes = QStringLiteral("01");
        gModoConfigurador = false;
        gFotosArticulos = QVector<FotoPendiente>(1);
        gNumFotosArticulos = 0;
        // The run's work table, as the dump's set-up makes it (it drops one first).
        ErpEjecuta(QStringLiteral("CREATE TABLE ") + TablaArtic() +
                   QStringLiteral(" (CODART TEXT(20))"));
        RecreaTablaArtic();

        // The run log's lines, without their stamp.
        registro.Suscribe([this](TipoLinea, const QString& linea) {
            log << linea.mid(linea.indexOf(QStringLiteral("] ")) + 2);
        });
        volcado->VersionTienda =
            GetParam() ? QStringLiteral("1.6.1.24") : QStringLiteral("1.6.0.14");
    }

    void TearDown() override {
        gPvpDefecto = guarda_.pvp;
        gAlmacenes = guarda_.almacenes;
        gModoConfigurador = guarda_.configurador;
        gSufijoSesion = guarda_.sufijo;
        gTipoBD = guarda_.tipo;
        gFotosArticulos = QVector<FotoPendiente>(1);
        gNumFotosArticulos = 0;
        EntornoFase::TearDown();
    }

    // A published article with its five list prices (SQL texts: NULL, 'abc'...).
    void Articulo(const QString& cod, const QStringList& pvp = {"12", "10", "30", "40", "50"},
                  const QString& foto = QStringLiteral("NULL")) {
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO,CODALTERNATIVO,DESCRIPCION,"
                                  "DESCRIPCIO2,ACTIVOWEB,PVP1,PVP2,PVP3,PVP4,PVP5,FOTO) VALUES (") +
                   LiteralAccess(cod) + QStringLiteral(",'ALT-") + cod +
                   QStringLiteral("','Silla \"Öko\" 1/2 d''Or & más','Chair ''B'' €',") +
                   QStringLiteral("'S',") + pvp.join(QLatin1Char(',')) + QLatin1Char(',') + foto +
                   QLatin1Char(')'));
    }

    // Option categories COL and TAL with the values R, V and L, M, S. Their
    // ranks give the attribute ids 1001, 1002 and 2001, 2002, 2003.
    void OpcionesColorYTalla() {
        ErpEjecuta(
            QStringLiteral("INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA,DESCRIPCION) VALUES "
                           "('COL','Color'),('TAL','Talla')"));
        ErpEjecuta(
            QStringLiteral("INSERT INTO M_OPCIONALES (CODCATEGORIA,CODOPCIONAL) VALUES "
                           "('COL','R'),('COL','V'),('TAL','L'),('TAL','M'),('TAL','S')"));
    }

    // A shop product the statements can attach to.
    void Producto(qint32 id, const QString& cod) {
        gConexionTienda->Execute(
            QStringLiteral("INSERT INTO ps_product (id_product,reference,price) VALUES (%1,'%2',0)")
                .arg(id)
                .arg(cod));
    }

    // Runs a step on the article's selection row (and its shop look-up).
    bool Corre(const QString& cod, const std::function<bool(ArticuloEnCurso&)>& paso) {
        gTipoBD = QStringLiteral("ACCESS");
        auto seleccion = AbreRecordsetLectura(SentenciaArticulos("A", cod, cod, 1), gConexionLocal);
        auto producto = AbreRecordsetLectura(SentenciaBuscaProducto(cod), gConexionTienda);
        EXPECT_FALSE(seleccion->Eof()) << "article not selected: " << cod.toStdString();
        if (seleccion->Eof()) return false;
        ArticuloEnCurso a{*volcado, *seleccion, *producto, cod};
        return paso(a);
    }

    // The statements the steps wrote so far (to the article's own file: no
    // article's work holds them here), then run on the shop; the file is gone
    // after.
    QStringList Envia() {
        const QString ruta = volcado->RutaSentenciasArticulo;
        EjecutaEnTienda(ruta, QStringLiteral("prueba"));
        QFile::remove(ruta);
        EXPECT_TRUE(lotes.back().errores.isEmpty()) << qPrintable(lotes.back().errores.join('\n'));
        return lotes.back().sentencias;
    }

    bool HayFichero() const { return QFile::exists(volcado->RutaSentenciasArticulo); }

    QStringList log;

  private:
    struct Guarda {
        qint16 pvp = 1;
        QString almacenes;
        bool configurador = false;
        QString sufijo, tipo;
    } guarda_;
};
