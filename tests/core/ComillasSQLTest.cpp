// The quote rules of the statement scanner, one table for both dialects
// (support/CasosComillas.h): the quoted parts it finds, the texts among them,
// and what a rule applied outside the texts may touch.

#include <gtest/gtest.h>

#include "core/BaseDatos.h"
#include "core/TraduceSQL.h"
#include "support/CasosComillas.h"

namespace {

const char* NombreDe(DialectoSQL d) { return d == DialectoSQL::MySQL ? "MySQL" : "Access"; }

TEST(ComillasSQL, CadaDialectoLeeSusComillas) {
    for (const CasoComillas& c : CasosComillas()) {
        SCOPED_TRACE(std::string(NombreDe(c.dialecto)) + ": " + c.porque + " | " +
                     c.texto.toStdString());
        const QVector<SpanLiteral> citas = CitasDe(c.texto, c.dialecto);
        ASSERT_EQ(citas.size(), static_cast<qsizetype>(c.citas.size()));
        QVector<SpanLiteral> textos;
        for (qsizetype i = 0; i < citas.size(); ++i) {
            SCOPED_TRACE(i);
            const CitaEsperada& e = c.citas[static_cast<size_t>(i)];
            EXPECT_EQ(citas[i].inicio, e.inicio);
            EXPECT_EQ(citas[i].fin, e.fin);
            EXPECT_EQ(citas[i].nombre, e.nombre);
            EXPECT_EQ(citas[i].cerrado, !(c.abierta && i == citas.size() - 1));
            if (!e.nombre) textos.append(citas[i]);
        }
        // The texts alone: the same parts, names left out.
        const QVector<SpanLiteral> literales = LiteralesDe(c.texto, c.dialecto);
        ASSERT_EQ(literales.size(), textos.size());
        for (qsizetype i = 0; i < literales.size(); ++i) {
            EXPECT_EQ(literales[i].inicio, textos[i].inicio);
            EXPECT_EQ(literales[i].fin, textos[i].fin);
        }
        // A rule outside the texts reaches every other character (quoted
        // names included) and none of theirs.
        QString esperado = c.texto;
        for (qsizetype i = 0; i < esperado.size(); ++i) {
            bool enTexto = false;
            for (const SpanLiteral& t : textos) enTexto = enTexto || (i >= t.inicio && i < t.fin);
            if (!enTexto) esperado[i] = QLatin1Char('#');
        }
        EXPECT_EQ(FueraDeLiterales(
                      c.texto, [](const QString& t) { return QString(t.size(), QLatin1Char('#')); },
                      c.dialecto),
                  esperado);
    }
}

// The table prefix goes into the names of a statement, quoted ones included,
// never into its texts, read as the statement's dialect reads them.
TEST(ComillasSQL, ElPrefijoSigueElDialectoDeLaSentencia) {
    struct Caso {
        const char* porque;
        DialectoSQL dialecto;
        QString sql, esperado;
    };
    const Caso casos[] = {
        {"an Access text ending in a backslash is whole", DialectoSQL::Access,
         "SELECT * FROM ps_t WHERE r='C:\\' AND ps_t.a=1",
         "SELECT * FROM tienda_t WHERE r='C:\\' AND tienda_t.a=1"},
        {"a MySQL text ending in an escaped quote runs on", DialectoSQL::MySQL,
         "SELECT * FROM ps_t WHERE r='C:\\' AND ps_t.a='1'",
         "SELECT * FROM tienda_t WHERE r='C:\\' AND ps_t.a='1'"},
        {"an Access [name] takes the prefix", DialectoSQL::Access, "SELECT [ps_t].a FROM [ps_t]",
         "SELECT [tienda_t].a FROM [tienda_t]"},
        {"a MySQL `name` takes the prefix", DialectoSQL::MySQL, "SELECT `ps_t`.a FROM `ps_t`",
         "SELECT `tienda_t`.a FROM `tienda_t`"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(SustituyePrefijo(c.sql, QStringLiteral("tienda_"), c.dialecto), c.esperado);
    }
}

}  // namespace
