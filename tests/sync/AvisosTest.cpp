// Warnings of a run ("AVISO: " lines: the outcome stays as it is) and the run
// log that cannot be written: texts the shop will hold changed, families left
// out of the tree, languages without texts.

#include <QRegularExpression>

#include "EntornoFase.h"
#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "sync/EstadoVolcado.h"

namespace {

// Lines a registry hands its listeners, without their stamp.
struct Oidas {
    // Subscribes a listener that records each line the registry hands out, so a test reads what a
    // run would show without going through the log file.
    explicit Oidas(RegistroVolcado& r) {
        r.Suscribe([this](TipoLinea tipo, const QString& l) {
            // Drops everything up to and including the first "] ", so "[stamp] AVISO: x" is kept
            // as "AVISO: x". A line without "] " loses only its first character, since indexOf
            // gives -1 and mid starts at 1.
            lineas << l.mid(l.indexOf(QStringLiteral("] ")) + 2);
            tipos << tipo;
        });
    }
    // Filled in step with tipos, so lineas[i] was heard with type tipos[i].
    QStringList lineas;
    QList<TipoLinea> tipos;
};

// AvisaTexto is expected to return true exactly when it wrote at least one line, and the lines
// must match each case's list in order.
TEST(AvisosTexto, CadaCambioQueSufreUnTextoEnLaTiendaSeAvisa) {
    // Longer than the 128-character name column, so the warning quotes its first 128 characters as
    // the text the shop keeps.
    const QString largo(140, QLatin1Char('x'));
    // Each case is one field and text, with the warning lines the registry must give in order; an
    // empty list means no warning and a false return.
    struct Caso {
        const char* porque;
        QString campo;
        QString texto;
        QStringList avisos;
    };
    const std::vector<Caso> casos = {
        {"a text that fits says nothing",
         "ps_product_lang.name",
         QStringLiteral("Martillo «ñandú» 5€"),
         {}},
        {"characters outside Windows-1252 arrive as ?",
         "ps_product_lang.name",
         QStringLiteral("Llave 10Ω ≥ 2"),
         {QStringLiteral("AVISO: Artículo 0001, campo ps_product_lang.name: los caracteres U+03A9 "
                         "U+2265 no caben en Windows-1252 y llegan a la tienda como «?»")}},
        {"longer than its column: the shop cuts it",
         "ps_product_lang.name",
         largo,
         {QStringLiteral("AVISO: Artículo 0001, campo ps_product_lang.name: el texto tiene 140 "
                         "caracteres y la tienda guarda 128; se corta en «") +
          largo.left(128) + QStringLiteral("»")}},
        {"a 64-character column is measured as such",
         "ps_attribute_group_lang.public_name",
         QString(65, QLatin1Char('a')),
         {QStringLiteral("AVISO: Artículo 0001, campo ps_attribute_group_lang.public_name: el "
                         "texto tiene 65 caracteres y la tienda guarda 64; se corta en «") +
          QString(64, QLatin1Char('a')) + QStringLiteral("»")}},
        {"a TEXT column has no length to warn about",
         "ps_product_lang.description",
         QString(5000, QLatin1Char('x')),
         {}},
        {"a TEXT column holds 65535 bytes: one more is cut",
         "ps_product_lang.description",
         QString(65536, QLatin1Char('x')),
         {QStringLiteral("AVISO: Artículo 0001, campo ps_product_lang.description: el texto "
                         "ocupa 65536 bytes y la tienda guarda 65535; se corta el final")}},
        {"measured in bytes as stored: 40,000 ñ take 80,000",
         "ps_category_lang.description",
         QString(40000, QChar(0xF1)),
         {QStringLiteral("AVISO: Artículo 0001, campo ps_category_lang.description: el texto "
                         "ocupa 80000 bytes y la tienda guarda 65535; se corta el final")}},
        {"exactly 65535 bytes fit",
         "ps_product_lang.description_short",
         QString(32767, QChar(0xF1)) + QLatin1Char('x'),
         {}},
        {"both at once: two lines",
         "ps_tag.name",
         QStringLiteral("Ω") + QString(32, 'x'),
         {QStringLiteral("AVISO: Artículo 0001, campo ps_tag.name: los caracteres U+03A9 no "
                         "caben en Windows-1252 y llegan a la tienda como «?»"),
          QStringLiteral("AVISO: Artículo 0001, campo ps_tag.name: el texto tiene 33 caracteres "
                         "y la tienda guarda 32; se corta en «Ω") +
              QString(31, 'x') + QStringLiteral("»")}},
    };
    // A fresh registry and listener per case, so no line carries over from one case to the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        RegistroVolcado registro;
        Oidas oidas(registro);
        EXPECT_EQ(registro.AvisaTexto(QStringLiteral("Artículo 0001"), c.campo, c.texto),
                  !c.avisos.isEmpty());
        EXPECT_EQ(oidas.lineas, c.avisos);
        // Every line heard must be a warning; when a case expects none, the loop checks nothing.
        for (TipoLinea t : oidas.tipos) EXPECT_EQ(t, TipoLinea::Aviso);
    }
}

// The widths the warnings measure against are the shop's own, at both levels.
TEST(AvisosTexto, LosLargosSonLosDeLaTienda) {
    // Fields the warnings measure, varchar and TEXT alike, each looked up in both schema dumps.
    const QStringList campos = {"ps_category_lang.name",
                                "ps_category_lang.link_rewrite",
                                "ps_category_lang.meta_title",
                                "ps_category_lang.meta_keywords",
                                "ps_product_lang.name",
                                "ps_product_lang.meta_description",
                                "ps_attribute_group_lang.name",
                                "ps_attribute_group_lang.public_name",
                                "ps_attribute_lang.name",
                                "ps_manufacturer.name",
                                "ps_cart_rule.code",
                                "ps_cart_rule_lang.name",
                                "ps_tag.name",
                                "ps_image_lang.legend",
                                "ps_category_lang.description",
                                "ps_product_lang.description_short",
                                "ps_attachment.file_name",
                                "ps_attachment.mime",
                                "ps_attachment_lang.name",
                                "ps_product.reference",
                                "ps_product.supplier_reference"};
    // Both shop schema dumps must give every field the same width LargoCampoTienda returns, or one
    // level would cut without a warning.
    for (const char* esquema : {"db_structure.sql", "db_structure-1.6.1.24.sql"}) {
        QFile f(QStringLiteral(VEK_FIXTURES_DIR "/prestashop-1.6/") + QLatin1String(esquema));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << esquema;
        const QString sql = QString::fromUtf8(f.readAll());
        for (const QString& campo : campos) {
            SCOPED_TRACE(campo.toStdString() + " in " + esquema);
            // "ps_product_lang.name" gives table "product_lang" (mid(3) drops "ps_") and column
            // "name"; the dump names tables as `PREFIX_product_lang`.
            const QString tabla = campo.section('.', 0, 0).mid(3), columna = campo.section('.', 1);
            const qsizetype inicio =
                sql.indexOf(QStringLiteral("CREATE TABLE `PREFIX_%1`").arg(tabla));
            ASSERT_GE(inicio, 0);
            // Cuts the table's body off at the next "ENGINE", so a column of the same name in a
            // later table is never matched.
            const QString cuerpo =
                sql.mid(inicio, sql.indexOf(QStringLiteral("ENGINE"), inicio) - inicio);
            // Matches "`name` varchar(128)", capturing 128 in group 2, or "`description` text",
            // which leaves group 2 empty.
            const auto m = QRegularExpression(
                               QStringLiteral("`%1`\\s+(varchar\\((\\d+)\\)|text)").arg(columna),
                               QRegularExpression::CaseInsensitiveOption)
                               .match(cuerpo);
            ASSERT_TRUE(m.hasMatch());
            // A TEXT column, with no captured width, is expected as 0.
            EXPECT_EQ(LargoCampoTienda(campo), m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
        }
    }
}

// An unwritable log must not lose lines: listeners still hear them, and when the write fails they
// also go to the error output.
TEST(RegistroSinEscribir, UnRegistroQueNoAdmiteLineasFallaYSigueEnLaSalidaDeErrores) {
    QTemporaryDir dir;
    struct Caso {
        const char* porque;
        QString ruta;
        bool fallo;
    };
    // /dev/full refuses every write; a missing folder is expected to fail nothing and write
    // nothing to the error output.
    const std::vector<Caso> casos = {
        {"a full disk", QStringLiteral("/dev/full"), true},
        // A day's folder nobody made keeps the lines in the status list only.
        {"no log folder", dir.filePath(QStringLiteral("HISTORICOWEB/log.txt")), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // Clears the first recorded write failure, so the second case is not judged by the failure
        // left over from /dev/full.
        OlvidaFalloEscritura();
        RegistroVolcado registro;
        registro.RutaLog = c.ruta;
        Oidas oidas(registro);
        // The error output is captured around both lines so the check below can see whether they
        // were echoed there.
        testing::internal::CaptureStderr();
        registro.Registra(QStringLiteral("primera"));
        registro.Registra(TipoLinea::Error, QStringLiteral("segunda"));
        const QString error = QString::fromStdString(testing::internal::GetCapturedStderr());
        // Listeners hear both lines whether or not the file took them.
        EXPECT_EQ(oidas.lineas, (QStringList{"primera", "segunda"}));
        EXPECT_EQ(registro.LogFallido(), c.fallo);
        EXPECT_EQ(PrimerFalloEscritura().has_value(), c.fallo);
        if (c.fallo) {
            EXPECT_EQ(PrimerFalloEscritura()->ruta, c.ruta);
            // On failure the error output names the path once and repeats each line with its
            // stamp, hence the "] " before each text.
            EXPECT_TRUE(error.contains(QStringLiteral("no se puede escribir el registro del día ") +
                                       c.ruta))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("] primera")) &&
                        error.contains(QStringLiteral("] segunda")))
                << error.toStdString();
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
}

// Six lines of different types, of which two are expected to count as errors: a Depuracion line
// and a line with ERROR in the middle are among those that must not.
TEST(RegistroErrores, CuentaLasLineasDeErrorDeCualquierTipo) {
    RegistroVolcado registro;
    registro.Registra(QStringLiteral("EJECUTANDO REMOTAMENTE Familias"));
    registro.Registra(TipoLinea::Error,
                      QStringLiteral("ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO"));
    registro.Registra(TipoLinea::Respuesta, QStringLiteral("ERROR de la tienda: tabla bloqueada"));
    registro.Avisa(QStringLiteral("el artículo A2 no tiene precio"));
    registro.Registra(TipoLinea::Depuracion, QStringLiteral("ERROR solo en la salida de errores"));
    registro.Registra(QStringLiteral("Sin ERROR al principio"));
    EXPECT_EQ(registro.LineasError(), 2);
}

// An unattended run tells a database error that ends it (a lost shop
// connection) in a box, which reaches the log as "[ERROR] ERROR: ...": a
// failure the closing line counts. A warning box is none.
TEST(RegistroErrores, UnaCajaDeErrorDesatendidaCuentaComoFallo) {
    // Each case shows one box while unattended and gives how many error lines that box must add.
    struct Caso {
        const char* porque;
        std::function<void()> muestra;
        int errores;
    };
    const std::vector<Caso> casos = {
        {"a lost shop connection",
         [] {
             // A database error that ends the run; 2013 is the lost-connection case the comment
             // above describes.
             MuestraError(db::DbError{2013, QStringLiteral("Lost connection to MySQL server"),
                                      QStringLiteral("MySQL")});
         },
         1},
        {"a warning box", [] { ui::MsgBox(QStringLiteral("ERROR no es"), ui::Icono::Exclamacion); },
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        RegistroVolcado registro;
        Oidas oidas(registro);
        // The process-wide count is read before the box, so only this case's increase is compared.
        const int antes = RegistroVolcado::LineasErrorProceso();
        ui::InstalaManejadorMensajes(nullptr);
        ui::EstableceDesatendido(true);
        // Sends each box's text to this registry as a line, so the box reaches the listener.
        ui::EstableceRegistroMensajes([&](const QString& t) { registro.Registra(t); });
        testing::internal::CaptureStderr();
        c.muestra();
        // The box's own echo on the error output is discarded; only the registry's line is
        // checked.
        testing::internal::GetCapturedStderr();
        // Undoes the routing and the unattended mode, so later tests show boxes as usual.
        ui::EstableceRegistroMensajes(nullptr);
        ui::EstableceDesatendido(false);
        // Each box gives exactly one line; a second would make the error count ambiguous.
        ASSERT_EQ(oidas.lineas.size(), 1);
        EXPECT_EQ(registro.LineasError(), c.errores) << oidas.lineas[0].toStdString();
        EXPECT_EQ(RegistroVolcado::LineasErrorProceso() - antes, c.errores);
    }
}

class Avisos : public EntornoFase {
  protected:
    // Only the log lines that open with "AVISO: ", in order.
    QStringList AvisosDelLog() const {
        return Log().filter(QRegularExpression(QStringLiteral("^AVISO: ")));
    }
};

// Article 0001 has NULL and 0002 an empty string in DESCRIPCION_EN, so the English column holds no
// text in any article.
TEST_P(Avisos, CadaIdiomaSinTextosSeAvisa) {
    ErpEjecuta(
        QStringLiteral("CREATE TABLE M_ARTICULO (CODARTICULO VARCHAR(20), DESCRIPCION VARCHAR(50), "
                       "DESCRIPCION_EN VARCHAR(50))"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('0001','MARTILLO',NULL)"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('0002','TENAZA','')"));
    struct Caso {
        const char* porque;
        QList<qint16> idiomas;
        QStringList campos;
        const char* tipo;
        QStringList avisos;
    };
    // %1 is the field named for language 2 and %2 the kind of record, here "artículos".
    const QString vacio = QStringLiteral(
        "AVISO: el idioma 2 de la tienda no tiene textos en el ERP: el campo «%1» está vacío en "
        "todos los %2; sus nombres quedarán vacíos en ese idioma");
    const std::vector<Caso> casos = {
        {"both languages have texts", {1, 2}, {"DESCRIPCION", "DESCRIPCION"}, "T", {}},
        {"the English column is empty in every article",
         {1, 2},
         {"DESCRIPCION", "DESCRIPCION_EN"},
         "A",
         {vacio.arg("DESCRIPCION_EN", "artículos")}},
        {"a field that is no column but a constant",
         {1, 2},
         {"DESCRIPCION", "NULL"},
         "A",
         {vacio.arg("NULL", "artículos")}},
        {"a shop language the company does not name",
         {1},
         {"DESCRIPCION"},
         "A",
         {"AVISO: el idioma 2 de la tienda no tiene textos en el ERP: la empresa no lo tiene en "
          "PS_IDIOMAS; no se escribe ninguna fila de ese idioma, así que los artículos y familias "
          "enviados no tendrán nombre ni se mostrarán en él"}},
        {"a stock run writes no text", {1, 2}, {"DESCRIPCION", "NULL"}, "S", {}},
    };
    // The log file is removed first so each case's warnings are read alone.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QFile::remove(registro.RutaLog);
        // gIdiomas and gCampoDescripcion are paired by position: the second field is the text of
        // the second language.
        gIdiomas = c.idiomas;
        gCampoDescripcion = c.campos;
        ParametrosVolcado p;
        p.Tipo = QLatin1String(c.tipo);
        p.TodosFam = false;
        // A run of type "S", even with a NULL field, is expected to warn of nothing.
        AvisaIdiomasSinTextos(*volcado, p);
        EXPECT_EQ(AvisosDelLog(), c.avisos);
    }
}

// The shop has languages 1 and 2: a company language it lacks is an error,
// not rows of no language.
TEST_P(Avisos, UnIdiomaDeLaEmpresaQueLaTiendaNoTieneEsUnError) {
    // Each case gives the company's languages, whether the check passes, and the error lines it
    // must log.
    struct Caso {
        const char* porque;
        QList<qint16> idiomas;
        bool conocidos;
        QStringList errores;
    };
    const std::vector<Caso> casos = {
        {"both languages are the shop's", {1, 2}, true, {}},
        {"one of them", {1}, true, {}},
        {"a language the shop lacks",
         {1, 7},
         false,
         {"ERROR: el idioma 7 de la empresa (PS_IDIOMAS) no existe en la tienda (ps_lang): sus "
          "textos quedarían en filas sin idioma. No se envía nada; corrija PS_IDIOMAS"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QFile::remove(registro.RutaLog);
        gIdiomas = c.idiomas;
        // Language 7 is not one of the shop's two, so the check fails and logs one error; a subset
        // of 1 and 2 passes silently.
        EXPECT_EQ(CompruebaIdiomasTienda(*volcado), c.conocidos);
        EXPECT_EQ(Log().filter(QRegularExpression(QStringLiteral("^ERROR: "))), c.errores);
    }
}

// Runs every Avisos test once per shop level, 0 and 1, named through NivelTienda.
INSTANTIATE_TEST_SUITE_P(Niveles, Avisos, ::testing::Values(0, 1), NivelTienda);

}  // namespace
