#include <gtest/gtest.h>

#include <functional>

#include "sync/FilaTienda.h"

namespace {

struct CasoFila {
    const char* motivo;
    std::function<FilaTienda()> fila;
    FormaInsercion forma;
    const char* insercion;
    const char* condicion;
    const char* actualizacion;
    const char* insercionSelect;
};

FilaTienda Imagen() {
    return FilaTienda(QStringLiteral("ps_image"))
        .Con(QStringLiteral("id_image"), 7)
        .Con(QStringLiteral("id_product"), 3)
        .Con(QStringLiteral("position"), 1)
        .Con(QStringLiteral("cover"), QStringLiteral("1"));
}

FilaTienda Textos() {
    return FilaTienda(QStringLiteral("ps_product_lang"))
        .Con(QStringLiteral("name"), QStringLiteral("'O''Neill, 2 m'"))
        .Con(QStringLiteral("description"), QStringLiteral("null"));
}

}  // namespace

TEST(FilaTienda, CadaColumnaLlevaSuValorEnInsercionYActualizacion) {
    FormaInsercion pegada;
    pegada.trasTabla = QString();
    pegada.entreColumnas = QStringLiteral(", ");
    FormaInsercion dosEspacios;
    dosEspacios.antesDeValues = QStringLiteral("  ");
    const CasoFila casos[] = {
        {"números y texto, en el orden en que se dan",
         &Imagen,
         {},
         "INSERT INTO ps_image (id_image,id_product,position,cover) VALUES (7,3,1,1)",
         "id_image=7",
         "UPDATE ps_image SET id_image=7,id_product=3,position=1,cover=1 WHERE id_image=7",
         "INSERT INTO ps_image (id_image,id_product,position,cover) SELECT 7,3,1,1"},
        {"un literal con comas y comillas no se parte y null pasa tal cual",
         &Textos,
         {},
         "INSERT INTO ps_product_lang (name,description) VALUES ('O''Neill, 2 m',null)",
         "",
         "UPDATE ps_product_lang SET name='O''Neill, 2 m',description=null",
         "INSERT INTO ps_product_lang (name,description) SELECT 'O''Neill, 2 m',null"},
        {"tabla pegada al paréntesis y columnas separadas por coma y blanco", &Imagen, pegada,
         "INSERT INTO ps_image(id_image, id_product, position, cover) VALUES (7,3,1,1)", "",
         "UPDATE ps_image SET id_image=7,id_product=3,position=1,cover=1",
         "INSERT INTO ps_image (id_image,id_product,position,cover) SELECT 7,3,1,1"},
        {"dos blancos antes de VALUES",
         [] {
             return FilaTienda(QStringLiteral("ps_attachment"))
                 .Con(QStringLiteral("id_attachment"), 2);
         },
         dosEspacios, "INSERT INTO ps_attachment (id_attachment)  VALUES (2)", "id_attachment=2",
         "UPDATE ps_attachment SET id_attachment=2 WHERE id_attachment=2",
         "INSERT INTO ps_attachment (id_attachment) SELECT 2"},
        {"un número negativo y uno de más de 32 bits",
         [] {
             return FilaTienda(QStringLiteral("ps_t"))
                 .Con(QStringLiteral("a"), -1)
                 .Con(QStringLiteral("b"), qint64(4294967295LL));
         },
         {},
         "INSERT INTO ps_t (a,b) VALUES (-1,4294967295)",
         "",
         "UPDATE ps_t SET a=-1,b=4294967295",
         "INSERT INTO ps_t (a,b) SELECT -1,4294967295"},
    };
    for (const CasoFila& c : casos) {
        SCOPED_TRACE(c.motivo);
        const FilaTienda fila = c.fila();
        EXPECT_EQ(fila.Insercion(c.forma), QString::fromUtf8(c.insercion));
        EXPECT_EQ(fila.Actualizacion(QString::fromUtf8(c.condicion)),
                  QString::fromUtf8(c.actualizacion));
        EXPECT_EQ(fila.InsercionSelect(), QString::fromUtf8(c.insercionSelect));
    }
}

TEST(FilaTienda, InsercionSelectConLaPalabraComoSeEscribio) {
    const FilaTienda etiqueta = FilaTienda(QStringLiteral("ps_product_tag"))
                                    .Con(QStringLiteral("id_product"), QStringLiteral("'12'"))
                                    .Con(QStringLiteral("id_tag"), QStringLiteral("min(id_tag)"));
    EXPECT_EQ(etiqueta.InsercionSelect(QStringLiteral("Select")) +
                  QStringLiteral(" FROM ps_tag WHERE id_lang=1"),
              QStringLiteral("INSERT INTO ps_product_tag (id_product,id_tag) Select "
                             "'12',min(id_tag) FROM ps_tag WHERE id_lang=1"));
}
