// The company parameter set: defaults, normalisations and languages as the
// loader reads them from M_EMPRESA and PS_IDIOMAS.

#include "ApoyoShell.h"
#include "core/Genericas.h"
#include "platform/db/Database.h"
#include "shell/Arranque.h"
#include "shell/Parametros.h"

namespace {

// The fixture builds a company database, opens it as the shared gConexionLocal and loads it into
// the g* globals. Those globals keep their values between loads, which the tests use to see what a
// load overwrote.
class Parametros : public EntornoShell {
  protected:
    // Builds company 000001 with `parametros` and `idiomas` and loads it.
    void Carga(const QMap<QString, QVariant>& parametros, const QVector<FilaIdioma>& idiomas = {}) {
        // The order matters because CargaParam reads through gConexionLocal: the file is created
        // first, then opened, then loaded.
        CreaEmpresa(Datos(), QStringLiteral("000001"), &parametros, idiomas);
        Abre();
        CargaParam(QStringLiteral("000001"));
    }
    void Abre() {
        // Each Abre makes a new connection that replaces the previous one in the shared pointer.
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(db::JetConnectionString(FicheroEmpresa(QStringLiteral("000001"))));
    }
    static QMap<QString, QVariant> Con(
        std::initializer_list<std::pair<const char*, QVariant>> cambios) {
        // Each call starts from the valid set and overwrites only the named columns. For example,
        // Con({{"PS_VERSION", 1}}) changes PS_VERSION alone.
        QMap<QString, QVariant> p = ParametrosValidos();
        for (const auto& [columna, valor] : cambios) p[QString::fromLatin1(columna)] = valor;
        return p;
    }
};

// Loading the valid set unchanged shows the value each optional column left empty turns into.
TEST_F(Parametros, ColumnasOpcionalesVaciasTomanSuValorPorDefecto) {
    Carga(ParametrosValidos());
    EXPECT_EQ(gUsuarioBD, QStringLiteral("tienda"));
    EXPECT_EQ(gClaveBD, QStringLiteral("s3creta"));
    EXPECT_EQ(gNombreBD, QStringLiteral("prestashop"));
    EXPECT_EQ(gServidorBD, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(gServidorFtp, QStringLiteral("ftp.example.com"));
    EXPECT_EQ(gIndices1, QString());
    EXPECT_EQ(gIndices2, QString());
    EXPECT_EQ(gSufijoFoto, QStringLiteral("_default"));
    EXPECT_EQ(gPvpDefecto, 1);
    EXPECT_EQ(gTablaArticulos, QStringLiteral("M_ARTIC"));
    EXPECT_EQ(gTablaFamilias, QStringLiteral("M_FAMILIA"));
    EXPECT_EQ(gLetrasActivoWeb, QStringLiteral("S"));
    EXPECT_EQ(gCampoFamAlternativas, QStringLiteral("NULL"));
    EXPECT_EQ(gCampoPeso, QStringLiteral("KILOS"));
    EXPECT_EQ(gCampoCantMinima, QStringLiteral("1"));
    EXPECT_EQ(gAlmacenes, QStringLiteral("01"));
    EXPECT_EQ(gGrupoMarcas, QString());
    EXPECT_EQ(gVersionPrestashop, 0);
    EXPECT_FALSE(gModoConfigurador);
    EXPECT_EQ(gIdiomas, QVector<qint16>{1});
    // No PS_IDIOMAS row: position 0 alone, every list at its default.
    EXPECT_EQ(gCampoDescripcion, QStringList{"DESCRIPCION"});
    EXPECT_EQ(gCampoDescCorta, QStringList{"DESCRIPCIO2"});
    EXPECT_EQ(gCampoNotas, QStringList{"NOTAS"});
    EXPECT_EQ(gCampoFamDescripcion, QStringList{"DESCRIPCION"});
    EXPECT_EQ(gCampoFamNotas, QStringList{"NOTAS"});
    EXPECT_EQ(gCampoEtiquetas, QStringList{"NULL"});
    EXPECT_EQ(gCampoPalabrasClave, QStringList{"NULL"});
    EXPECT_EQ(gCampoPalabrasClaveFam, QStringList{"NULL"});
    EXPECT_EQ(gCampoMetaTituloArt, QStringList{"DESCRIPCION"});
    EXPECT_EQ(gCampoMetaDescArt, QStringList{"NOTAS"});
    EXPECT_EQ(gCampoMetaTituloFam, QStringList{"DESCRIPCION"});
    EXPECT_EQ(gCampoMetaDescFam, QStringList{"NOTAS"});
}

// Each column keeps its own rule. The two ports default only on null, so an empty text stays
// empty. The table prefix and picture suffix default on empty text. A price list of 0 counts as
// empty and gives 1, and halves round to even.
TEST_F(Parametros, LasReglasDistinguenNuloDeTextoVacioYDeCero) {
    struct Caso {
        const char* porque;
        const char* columna;
        QVariant valor;
        // leido is called after the row's load, so it reports what that load stored.
        std::function<QString()> leido;
        QString esperado;
    };
    // v binds to the global passed in, so the returned lambda reads that global when called, not
    // when the table is built.
    const auto texto = [](const QString& v) { return [&v] { return v; }; };
    // The 16-bit globals are turned into text so that numeric and text columns compare through the
    // same QString field.
    const auto numero = [](const qint16& v) { return [&v] { return QString::number(v); }; };
    const std::vector<Caso> casos = {
        {"a null port gives 3306", "PUERTO_BD", QVariant(), texto(gPuertoBD), "3306"},
        {"an empty port stays empty: only null has a default", "PUERTO_BD", "", texto(gPuertoBD),
         ""},
        {"a null FTP port gives 21", "PUERTO_FTP", QVariant(), texto(gPuertoFtp), "21"},
        {"an empty FTP port stays empty", "PUERTO_FTP", "", texto(gPuertoFtp), ""},
        {"an empty prefix gives ps_", "PS_PREFIJO", "", texto(gPrefijoTablas), "ps_"},
        {"any other prefix is taken unchanged", "PS_PREFIJO", "shop1_", texto(gPrefijoTablas),
         "shop1_"},
        {"price list 0 counts as empty: 1", "PS_PVPDEF", 0, numero(gPvpDefecto), "1"},
        {"price list 3", "PS_PVPDEF", 3, numero(gPvpDefecto), "3"},
        {"a half rounds to even (2.5 gives 2)", "PS_PVPDEF", 2.5, numero(gPvpDefecto), "2"},
        {"a half rounds to even (3.5 gives 4)", "PS_PVPDEF", 3.5, numero(gPvpDefecto), "4"},
        {"version 0 stays 0", "PS_VERSION", 0, numero(gVersionPrestashop), "0"},
        {"version 1 selects the newer shop tables", "PS_VERSION", 1, numero(gVersionPrestashop),
         "1"},
        {"brand group given", "PSGRUPOMARCAS", "03", texto(gGrupoMarcas), "03"},
        {"an empty picture suffix gives _default", "PS_SUFIJOFOTO", "", texto(gSufijoFoto),
         "_default"},
        {"a weight expression is kept as written", "PS_PESO", "PESO*1000", texto(gCampoPeso),
         "PESO*1000"},
        {"search-index address kept", "PS_INDICES1", "http://x/i.php", texto(gIndices1),
         "http://x/i.php"},
        {"an empty search-index address stays empty", "PS_INDICES2", "", texto(gIndices2), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // Each row changes one column of an otherwise valid set.
        Carga(Con({{c.columna, c.valor}}));
        EXPECT_EQ(c.leido(), c.esperado);
        // The connection is closed before its file is removed, and the next row's Carga builds
        // company 000001 anew.
        gConexionLocal->Close();
        QFile::remove(FicheroEmpresa(QStringLiteral("000001")));
    }
}

TEST_F(Parametros, CarpetaDeTiendaYDireccionWebSeNormalizan) {
    struct Caso {
        const char* porque;
        QVariant carpeta;
        QVariant web;
        const char* carpetaEsperada;
        const char* webEsperada;
    };
    const std::vector<Caso> casos = {
        {"bare folder, address without final slash", "tienda", "http://t.example.com", "/tienda/",
         "http://t.example.com/"},
        {"leading slash only, address with its slash", "/tienda", "http://t.example.com/",
         "/tienda/", "http://t.example.com/"},
        {"trailing slash only", "tienda/", "http://t.example.com/shop", "/tienda/",
         "http://t.example.com/shop/"},
        {"the root", "/", "http://t.example.com", "/", "http://t.example.com/"},
        {"nested folder", "www/tienda", "x", "/www/tienda/", "x/"},
        {"empty texts", "", "", "/", "/"},
        {"nulls", QVariant(), QVariant(), "/", "/"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // NormalizaCarpetaTienda gives a folder both a leading and a trailing slash, and a null or
        // empty value gives "/". NormalizaSitioWeb only adds a trailing slash, so an empty address
        // also becomes "/".
        EXPECT_EQ(NormalizaCarpetaTienda(c.carpeta), QString::fromLatin1(c.carpetaEsperada));
        EXPECT_EQ(NormalizaSitioWeb(c.web), QString::fromLatin1(c.webEsperada));
    }
    // The load must apply the same normalisation, so "tienda/" is stored as "/tienda/".
    Carga(Con({{"CARPETA_TIENDA", "tienda/"}, {"WWW", "http://t.example.com"}}));
    EXPECT_EQ(gCarpetaTienda, QStringLiteral("/tienda/"));
    EXPECT_EQ(gSitioWeb, QStringLiteral("http://t.example.com/"));
}

// ParametroEntero16 accepts an integer or numeric text with blanks around it and rounds halves to
// even, so -2.5 gives -2. It throws ErrorParametro outside -32768..32767, on letters, on a decimal
// comma and on empty text.
TEST_F(Parametros, ValoresDeDieciseisBitsRedondeanMitadesAlParYRechazanLoQueNoCabe) {
    struct Caso {
        const char* porque;
        QVariant valor;
        bool valido;
        int esperado;
    };
    const std::vector<Caso> casos = {
        {"integer", 7, true, 7},
        {"number as text, blanks around", " 12 ", true, 12},
        {"half to even, down", 0.5, true, 0},
        {"half to even, up", 1.5, true, 2},
        {"negative half", -2.5, true, -2},
        {"lowest", -32768, true, -32768},
        {"highest", 32767, true, 32767},
        {"one past the highest", 32768, false, 0},
        {"letters", "abc", false, 0},
        {"a decimal comma is no number", "1,5", false, 0},
        {"empty text", "", false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        if (c.valido) {
            EXPECT_EQ(ParametroEntero16(c.valor, QStringLiteral("PS_VERSION")), c.esperado);
        } else {
            EXPECT_THROW(ParametroEntero16(c.valor, QStringLiteral("PS_VERSION")), ErrorParametro);
        }
    }
}

TEST_F(Parametros, SeLeeElModoConfiguradorEscritoComoNumeroOComoTexto) {
    struct Caso {
        const char* porque;
        QVariant guardado;
        bool esperado;
    };
    // -1 is the database's own yes, and the word and text forms must read the same way.
    const std::vector<Caso> casos = {
        {"the database's own yes", -1, true},
        {"the database's own no", 0, false},
        {"yes written as the text -1", QStringLiteral("-1"), true},
        {"yes written as a word", QStringLiteral("Verdadero"), true},
        {"no written as the text 0", QStringLiteral("0"), false},
        {"no written as a word", QStringLiteral("Falso"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // The flag is preset to the opposite of the expected value, so a pass shows the load wrote
        // it rather than leaving the earlier value.
        gModoConfigurador = !c.esperado;
        Carga(Con({{"PS_MODOCONFIGURADOR", c.guardado}}));
        EXPECT_EQ(gModoConfigurador, c.esperado);
        gConexionLocal->Close();
        QFile::remove(FicheroEmpresa(QStringLiteral("000001")));
    }
}

TEST_F(Parametros, FilaQueFaltaONuloObligatorioEsUnErrorQueNombraLaCausa) {
    struct Caso {
        const char* porque;
        bool conFila;
        const char* columna;
        const char* causa;
    };
    // A missing row names the table M_EMPRESA. A null required column is named in the error as the
    // spelling given in causa, such as User_Bd for USER_BD.
    const std::vector<Caso> casos = {
        {"no parameter row", false, nullptr, "M_EMPRESA"},
        {"configurator mode null", true, "PS_MODOCONFIGURADOR", "PS_MODOCONFIGURADOR"},
        {"shop user null", true, "USER_BD", "User_Bd"},
        {"shop password null", true, "PASS_BD", "Pass_Bd"},
        {"shop database name null", true, "NOMBRE_BD", "Nombre_Bd"},
        {"shop server null", true, "SERVER_BD", "Server_Bd"},
        {"FTP user null", true, "USER_FTP", "User_Ftp"},
        {"FTP password null", true, "PASS_FTP", "Pass_Ftp"},
        {"FTP server null", true, "SERVER_FTP", "Server_Ftp"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QMap<QString, QVariant> p = ParametrosValidos();
        if (c.columna) p[QString::fromLatin1(c.columna)] = QVariant();
        // nullptr builds the company file with no parameter row at all.
        CreaEmpresa(Datos(), QStringLiteral("000001"), c.conFila ? &p : nullptr);
        Abre();
        try {
            CargaParam(QStringLiteral("000001"));
            // This is reached only when the load throws nothing. Any exception other than
            // ErrorParametro escapes the try and fails the test on its own.
            ADD_FAILURE() << "loaded without error";
        } catch (const ErrorParametro& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.causa)))
                << e.what();
        }
        gConexionLocal->Close();
        QFile::remove(FicheroEmpresa(QStringLiteral("000001")));
    }
}

TEST_F(Parametros, ElCodigoDeEmpresaVaComoLiteralEntreComillas) {
    // Placed as written, this code would select company 000001's row.
    const QMap<QString, QVariant> p = ParametrosValidos();
    CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
    Abre();
    // No company has this text as its code, so a throw shows the whole text was matched as one
    // code.
    EXPECT_THROW(CargaParam(QStringLiteral("0' OR '1'='1")), ErrorParametro);
}

// Each code holds characters that a formatting placeholder or a quoted literal could alter. The
// test checks that both the company query and the language query find the rows under that exact
// code.
TEST_F(Parametros, CaracteresRarosDelCodigoDeEmpresaLleganIntactosACadaConsulta) {
    struct Caso {
        const char* porque;
        const char* codigo;
    };
    const std::vector<Caso> casos = {
        {"a placeholder-like %1 must not take the language number", "A%1B00"},
        {"%1 and %2 together", "%2%1xx"},
        {"a quote inside the code", "O'NE 1"},
        {"accented letters", "ÑÁ%9éü"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString codigo = QString::fromUtf8(c.codigo);
        // PS_IDIOMA 2 makes language 2 the default, so the expected language list is {2, 4}.
        const QMap<QString, QVariant> p = Con({{"PS_IDIOMA", 2}});
        CreaEmpresa(
            Datos(), codigo, &p,
            {{2, {{"CAMPODESCRIPCION", "DESC_EN"}}}, {4, {{"CAMPODESCRIPCION", "DESC_DE"}}}});
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(db::JetConnectionString(FicheroEmpresa(codigo)));
        // EstadoFin runs the load. The expectation below treats -1 as the program not having
        // ended.
        const int fin = EstadoFin([&] { CargaParam(codigo); });
        EXPECT_EQ(fin, -1) << "the program ended";
        EXPECT_EQ(gIdiomas, (QVector<qint16>{2, 4}));
        EXPECT_EQ(gCampoDescripcion, (QStringList{"DESC_EN", "DESC_DE"}));
        // No message may be raised for these codes. The list is then cleared so the next row
        // starts empty.
        EXPECT_TRUE(mensajes.isEmpty());
        mensajes.clear();
        // The file is not removed, because each row's code names a different company file.
        gConexionLocal->Close();
    }
}

// The default language comes first and the other PS_IDIOMAS rows follow in ascending number,
// whatever order they were written in. Rows 3, 1 and 2 with default 1 give {1, 2, 3}. Every field
// list keeps that same position for each language.
TEST_F(Parametros, LosDemasIdiomasSiguenAlPorDefectoEnOrdenAscendente) {
    const QVector<FilaIdioma> idiomas = {
        {3, {{"CAMPODESCRIPCION", "DESC_FR"}, {"TAG", "ETIQ_FR"}}},
        {1, {{"CAMPODESCRIPCION", "DESC_ES"}, {"CAMPONOTAS", ""}, {"KEYWORDS", "CLAVES"}}},
        {2, {{"CAMPODESCRIPCION", "DESC_EN"}, {"METATITULO_FAM", "TIT_EN"}}},
    };
    Carga(ParametrosValidos(), idiomas);
    EXPECT_EQ(gIdiomas, (QVector<qint16>{1, 2, 3}));
    EXPECT_EQ(gCampoDescripcion, (QStringList{"DESC_ES", "DESC_EN", "DESC_FR"}));
    // An empty text gives the default exactly as a null does.
    EXPECT_EQ(gCampoNotas, (QStringList{"NOTAS", "NOTAS", "NOTAS"}));
    // A column missing from a language's row takes the field's default at that language's
    // position.
    EXPECT_EQ(gCampoPalabrasClave, (QStringList{"CLAVES", "NULL", "NULL"}));
    EXPECT_EQ(gCampoEtiquetas, (QStringList{"NULL", "NULL", "ETIQ_FR"}));
    EXPECT_EQ(gCampoMetaTituloFam, (QStringList{"DESCRIPCION", "TIT_EN", "DESCRIPCION"}));
    EXPECT_EQ(gCampoMetaDescFam.size(), 3);
}

TEST_F(Parametros, IdiomaPorDefectoSinSuFilaTomaValoresPorDefectoEnLaPosicionCero) {
    // PS_IDIOMA 0 yields language 1 in front. It has no PS_IDIOMAS row, so position 0 takes every
    // default, and language 2 follows with its own fields.
    Carga(Con({{"PS_IDIOMA", 0}}),
          {{2, {{"CAMPODESCRIPCION", "DESC_EN"}, {"CAMPODESCORTA", "CORTA_EN"}}}});
    EXPECT_EQ(gIdiomas, (QVector<qint16>{1, 2}));
    EXPECT_EQ(gCampoDescripcion, (QStringList{"DESCRIPCION", "DESC_EN"}));
    EXPECT_EQ(gCampoDescCorta, (QStringList{"DESCRIPCIO2", "CORTA_EN"}));
}

// A second load must rebuild every list from scratch. If it did not, the lists would keep entries
// for languages 2 and 3 from the first load.
TEST_F(Parametros, UnaSegundaCargaConMenosIdiomasAcortaCadaLista) {
    Carga(ParametrosValidos(), {{1, {}}, {2, {{"CAMPONOTAS", "N2"}}}, {3, {}}});
    ASSERT_EQ(gIdiomas.size(), 3);
    // The rows are deleted straight in the company file while the connection stays open, and the
    // reload reads them through that same connection.
    EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                     QStringLiteral("DELETE FROM PS_IDIOMAS WHERE IDIOMA<>1"));
    CargaParam(QStringLiteral("000001"));
    EXPECT_EQ(gIdiomas, QVector<qint16>{1});
    for (const QStringList* lista :
         {&gCampoDescripcion, &gCampoDescCorta, &gCampoNotas, &gCampoFamDescripcion,
          &gCampoFamNotas, &gCampoEtiquetas, &gCampoPalabrasClave, &gCampoPalabrasClaveFam,
          &gCampoMetaTituloArt, &gCampoMetaDescArt, &gCampoMetaTituloFam, &gCampoMetaDescFam})
        EXPECT_EQ(lista->size(), 1);
}

}  // namespace
