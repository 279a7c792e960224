// Client-cursor recordsets on the ERP: positions, Find, Filter, Sort, Clone,
// bookmarks, and AddNew / Update / Delete written back to the table.

#include <gtest/gtest.h>

#include "BaseTemporal.h"

namespace {

// Exercises db::Recordset with a client cursor over a temporary ERP database from BaseTemporal.
// SetUp fills ART with four rows before each test. Abre opens a dynamic recordset, by default over
// all of ART in COD order with optimistic locking. Codigos walks it from MoveFirst to EOF, joining
// the COD values with '|', so it reports the order that the current Filter and Sort produce and
// leaves the cursor past the last row. Writes are checked through b.Valor, which queries the table
// directly instead of the open recordset.
class Recordset : public ::testing::Test {
  protected:
    void SetUp() override {
        // A2 and B1 share a price, so filters and sorts meet a tie, and only B1 has a Null ALTA.
        // Date literals are month first: the Find for ALTA >= #2/1/2019# passes A1 (January 10)
        // and stops at A2 (February 10).
        b.Ejecuta(
            {"CREATE TABLE ART (COD TEXT(10) PRIMARY KEY, NOMBRE TEXT(30), PVP DOUBLE, ALTA "
             "DATETIME, WEB YESNO)",
             "INSERT INTO ART VALUES ('A1', 'Mesa', 100, #1/10/2019#, True)",
             "INSERT INTO ART VALUES ('A2', 'silla', 25.5, #2/10/2019#, False)",
             "INSERT INTO ART VALUES ('A3', 'Sillón', 300, #3/10/2019#, True)",
             "INSERT INTO ART VALUES ('B1', 'Lámpara', 25.5, NULL, False)"});
    }
    QString Codigos(db::RecordsetPtr rs) {
        QStringList c;
        // Asks for "cod" in lower case, relying on field names being matched without regard to
        // case.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) c.append(rs->Value("cod").toString());
        return c.join(QLatin1Char('|'));
    }
    db::RecordsetPtr Abre(const char* sql = "SELECT * FROM ART ORDER BY COD",
                          db::LockType l = db::adLockOptimistic) {
        return b.con().OpenRecordset(QString::fromUtf8(sql), db::adOpenDynamic, l);
    }
    BaseTemporal b;
};

TEST_F(Recordset, PosicionesYMovimientos) {
    auto rs = Abre();
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_FALSE(rs->Bof());
    // Positions are 1-based: a freshly opened recordset with rows sits on row 1.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->Value("COD").toString(), "B1");
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), db::adPosEOF);
    // At EOF, another MoveNext and a value read both throw.
    EXPECT_THROW(rs->MoveNext(), db::DbException);
    EXPECT_THROW(rs->Value(0), db::DbException);
    rs->MoveFirst();
    // MovePrevious from the first row lands on BOF without throwing.
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), db::adPosBOF);
    rs->setAbsolutePosition(3);
    EXPECT_EQ(rs->Value(0).toString(), "A3");
    // From position 3 (A3), Move(-2) reaches position 1 (A1). Move(10) from there overshoots the
    // four rows and stops at EOF instead of throwing.
    rs->Move(-2);
    EXPECT_EQ(rs->Value(0).toString(), "A1");
    rs->Move(10);
    EXPECT_TRUE(rs->Eof());
    // With no rows, Eof and Bof are both true at once, and the column list is still known.
    auto vacio = Abre("SELECT * FROM ART WHERE FALSE");
    EXPECT_TRUE(vacio->Eof());
    EXPECT_TRUE(vacio->Bof());
    EXPECT_EQ(vacio->RecordCount(), 0);
    EXPECT_EQ(vacio->FieldCount(), 5);
}

TEST_F(Recordset, CamposPorNombreYPosicion) {
    auto rs = Abre();
    EXPECT_EQ(rs->Fields("nombre").Value().toString(), "Mesa");
    // Name() gives the table's own spelling of the column, here upper case.
    EXPECT_EQ(rs->Fields(1).Name(), "NOMBRE");
    EXPECT_TRUE(rs->HasField("Pvp"));
    EXPECT_FALSE(rs->HasField("PRECIO"));
    try {
        rs->Fields("PRECIO");
        FAIL() << "a missing field must throw";
    } catch (const db::DbException& e) {
        // A missing field raises error number 3265, and the message names the field that was asked
        // for.
        EXPECT_EQ(e.error().number, 3265);
        EXPECT_TRUE(e.error().description.contains("PRECIO"));
    }
    rs->MoveLast();
    // B1's Null ALTA comes back as a valid QVariant that is null, not as an invalid one.
    EXPECT_TRUE(rs->Value("ALTA").isValid());
    EXPECT_TRUE(rs->Value("ALTA").isNull());
}

TEST_F(Recordset, FindConLasReglasDeTipo) {
    struct Caso {
        const char* criterio;
        long salto;
        db::SearchDirection dir;
        long desde;            // AbsolutePosition before the search
        const char* esperado;  // code found, or "EOF" / "BOF"
    };
    // 'a2' finding A2 shows that text comparison ignores case, and the LIKE cases show that both
    // '*' and '%' act as wildcards.
    const std::vector<Caso> casos = {
        {"COD = 'a2'", 0, db::adSearchForward, 1, "A2"},
        {"PVP = 25.5", 0, db::adSearchForward, 1, "A2"},
        {"PVP = 25.5", 1, db::adSearchForward, 2, "B1"},
        {"PVP > 200", 0, db::adSearchForward, 1, "A3"},
        {"NOMBRE LIKE 'sill*'", 0, db::adSearchForward, 1, "A2"},
        {"NOMBRE LIKE 'SILLÓN%'", 0, db::adSearchForward, 1, "A3"},
        {"NOMBRE LIKE 'SILLON%'", 0, db::adSearchForward, 1, "EOF"},  // the accent counts
        {"PVP = 25.5", 0, db::adSearchBackward, 4, "B1"},
        {"PVP = 25.5", 1, db::adSearchBackward, 4, "A2"},
        {"ALTA >= #2/1/2019#", 0, db::adSearchForward, 1, "A2"},
        {"COD = 'Z9'", 0, db::adSearchForward, 1, "EOF"},
        {"COD = 'Z9'", 0, db::adSearchBackward, 4, "BOF"},
        {"WEB = True", 1, db::adSearchForward, 1, "A3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.criterio);
        auto rs = Abre();
        rs->setAbsolutePosition(c.desde);
        // salto is the number of rows skipped before comparing. From position 2 (A2) with skip 1,
        // the forward search for PVP = 25.5 starts at A3 and finds B1. Backward from position 4
        // with skip 1, it starts at A3 and finds A2.
        const bool hallado = rs->Find(QString::fromUtf8(c.criterio), c.salto, c.dir);
        // A failed search returns false and leaves the cursor at EOF when searching forward, or at
        // BOF when searching backward.
        if (QString::fromUtf8(c.esperado) == "EOF") {
            EXPECT_FALSE(hallado);
            EXPECT_TRUE(rs->Eof());
        } else if (QString::fromUtf8(c.esperado) == "BOF") {
            EXPECT_FALSE(hallado);
            EXPECT_TRUE(rs->Bof());
        } else {
            EXPECT_TRUE(hallado);
            EXPECT_EQ(rs->Value("COD").toString(), QString::fromUtf8(c.esperado));
        }
    }
    auto rs = Abre();
    // Comparing the numeric PVP with text, and naming an unknown field, both throw instead of
    // returning false.
    EXPECT_THROW(rs->Find(QStringLiteral("PVP = 'caro'")), db::DbException);
    EXPECT_THROW(rs->Find(QStringLiteral("NADA = 1")), db::DbException);
}

TEST_F(Recordset, BuscarDesdeElPrincipioEncuentraLaPrimeraFila) {
    // Before the first row (BOF), a forward search starts at the first row.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"COD = 'A1'", "A1"},  // the first row itself is a match
        {"PVP = 25.5", "A2"},
    };
    for (const auto& [criterio, esperado] : casos) {
        SCOPED_TRACE(criterio);
        auto rs = Abre();
        rs->MovePrevious();
        ASSERT_TRUE(rs->Bof());
        // Only the criterion is passed, so the other Find arguments take their defaults; from BOF
        // the first row compared is A1.
        EXPECT_TRUE(rs->Find(QString::fromUtf8(criterio)));
        EXPECT_EQ(rs->Value("COD").toString(), QString::fromUtf8(esperado));
    }
}

TEST_F(Recordset, UnaFilaBorradaNoVuelveConFiltroNiOrden) {
    auto rs = Abre();
    rs->setAbsolutePosition(2);
    rs->Delete();  // A2
    // Deleting A2 drops the count from 4 to 3 at once.
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->setFilter(QStringLiteral("PVP = 25.5"));
    // Of the two rows priced 25.5, only B1 is left, because the deleted A2 stays out of the
    // filtered set.
    EXPECT_EQ(Codigos(rs), "B1");
    EXPECT_EQ(rs->RecordCount(), 1);
    rs->setFilter(QString());
    EXPECT_EQ(Codigos(rs), "A1|A3|B1");
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->setSort(QStringLiteral("PVP"));
    // Sorted by price, the three remaining rows are B1 (25.5), A1 (100) and A3 (300).
    EXPECT_EQ(Codigos(rs), "B1|A1|A3");
    EXPECT_EQ(rs->RecordCount(), 3);
    auto copia = rs->Clone();
    // The clone also leaves out the deleted row.
    EXPECT_EQ(copia->RecordCount(), 3);
}

TEST_F(Recordset, TrasBorrarMoverUnoVaDondeIriaElSiguiente) {
    struct Caso {
        const char* porque;
        long borrada;          // position deleted
        const char* esperado;  // code after Move(1), or "EOF"
    };
    const std::vector<Caso> casos = {
        {"a middle row", 2, "A3"},
        {"the first row", 1, "A2"},
        {"the last row", 4, "EOF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // Each case builds its own database, so every deletion starts from the same four rows.
        BaseTemporal propia;
        propia.Ejecuta({"CREATE TABLE ART (COD TEXT(10) PRIMARY KEY)",
                        "INSERT INTO ART VALUES ('A1')", "INSERT INTO ART VALUES ('A2')",
                        "INSERT INTO ART VALUES ('A3')", "INSERT INTO ART VALUES ('B1')"});
        auto rs = propia.con().OpenRecordset(QStringLiteral("SELECT * FROM ART ORDER BY COD"),
                                             db::adOpenDynamic, db::adLockOptimistic);
        rs->setAbsolutePosition(c.borrada);
        rs->Delete();
        // Move(1) after Delete goes to the row that followed the deleted one. Deleting position 2
        // (A2) lands on A3, and deleting position 4 (B1) lands on EOF.
        rs->Move(1);
        if (QString::fromUtf8(c.esperado) == "EOF") {
            EXPECT_TRUE(rs->Eof());
        } else {
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(rs->Value("COD").toString(), QString::fromUtf8(c.esperado));
        }
    }
}

TEST_F(Recordset, FiltroYOrden) {
    // '*SILL*' matches both silla and Sillón regardless of case, and the OR adds B1. Parentheses
    // and AND combine as in SQL.
    const std::vector<std::pair<const char*, const char*>> filtros = {
        {"PVP = 25.5", "A2|B1"},
        {"NOMBRE LIKE '*SILL*' OR COD = 'B1'", "A2|A3|B1"},
        {"(PVP < 50 AND WEB = False) AND COD <> 'A2'", "B1"},
        {"ALTA IS NULL", "B1"},
        {"", "A1|A2|A3|B1"},
    };
    for (const auto& [filtro, esperado] : filtros) {
        SCOPED_TRACE(filtro);
        auto rs = Abre();
        rs->setFilter(QString::fromUtf8(filtro));
        EXPECT_EQ(Codigos(rs), QString::fromUtf8(esperado));
        // The expected count is the number of '|' separators plus one: 'A2|B1' gives 2, and the
        // empty filter shows all 4 rows.
        EXPECT_EQ(rs->RecordCount(), QString::fromUtf8(esperado).count('|') + 1);
    }
    const std::vector<std::pair<const char*, const char*>> ordenes = {
        {"PVP DESC, COD", "A3|A1|A2|B1"},
        {"NOMBRE", "B1|A1|A2|A3"},     // letters before accents: lámpara, mesa, silla, sillón
        {"ALTA DESC", "A3|A2|A1|B1"},  // null sorts first, so last when descending
        {"[PVP] ASC, COD DESC", "B1|A2|A1|A3"},
    };
    for (const auto& [orden, esperado] : ordenes) {
        SCOPED_TRACE(orden);
        auto rs = Abre();
        rs->setSort(QString::fromUtf8(orden));
        EXPECT_EQ(Codigos(rs), QString::fromUtf8(esperado));
    }
    auto rs = Abre();
    // A filter that fails to parse throws and keeps the previous state: no filter and all 4 rows.
    EXPECT_THROW(rs->setFilter(QStringLiteral("PVP = ")), db::DbException);
    EXPECT_EQ(rs->Filter(), QString());
    EXPECT_EQ(rs->RecordCount(), 4);
}

TEST_F(Recordset, CloneYMarcadores) {
    auto rs = Abre();
    rs->setAbsolutePosition(3);
    // The bookmark taken on A3 still finds A3 after the sort reorders the rows.
    const long marca = rs->Bookmark();
    rs->setSort(QStringLiteral("PVP"));
    rs->setBookmark(marca);
    EXPECT_EQ(rs->Value("COD").toString(), "A3");
    auto copia = rs->Clone();
    // The clone starts at position 1 and, as Codigos shows, in COD order rather than the PVP sort
    // of rs. The same bookmark still finds Sillón (A3) in it.
    EXPECT_EQ(copia->AbsolutePosition(), 1);
    EXPECT_EQ(Codigos(copia), "A1|A2|A3|B1");
    copia->setBookmark(marca);
    EXPECT_EQ(copia->Value("NOMBRE").toString(), QStringLiteral("Sillón"));
    rs->setFilter(QStringLiteral("COD = 'A1'"));
    // Once the filter hides A3, moving to its bookmark throws.
    EXPECT_THROW(rs->setBookmark(marca), db::DbException);
}

TEST_F(Recordset, AltaModificacionYBajaSeEscribenEnLaTabla) {
    auto rs = Abre();
    ASSERT_TRUE(rs->Updatable());
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), db::adEditAdd);
    rs->Fields("COD").setValue(QStringLiteral("C1"));
    // The quote and ampersand check that text is written to the table unchanged.
    rs->Fields("NOMBRE").setValue(QStringLiteral("O'Brien & Cía"));
    rs->Fields("PVP").setValue(7.25);
    rs->Fields("ALTA").setValue(QDateTime(QDate(2020, 5, 6), QTime(0, 0)));
    rs->Fields("WEB").setValue(true);
    rs->Update();
    // The inserted row joins the recordset, raising the count to 5.
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(b.Valor("SELECT NOMBRE FROM ART WHERE COD='C1'").toString(),
              QStringLiteral("O'Brien & Cía"));
    // ALTA=#5/6/2020# matches the QDate(2020, 5, 6) written above, again month first.
    EXPECT_EQ(b.Valor("SELECT COUNT(*) FROM ART WHERE WEB=True AND ALTA=#5/6/2020#").toInt(), 1);

    rs->MoveFirst();
    rs->Fields("PVP").setValue(QVariant());  // Null written as Null
    rs->MoveNext();                          // moving saves the edit, as ADO does
    EXPECT_TRUE(b.Valor("SELECT PVP FROM ART WHERE COD='A1'").isNull());
    EXPECT_EQ(rs->Value("COD").toString(), "A2");

    rs->Delete();
    // After Delete, the current row has no values to read until the cursor moves. MoveNext then
    // lands on A3, the row after the deleted A2, and the table holds 5 - 1 = 4 rows.
    EXPECT_THROW(rs->Value("COD"), db::DbException);
    rs->MoveNext();
    EXPECT_EQ(rs->Value("COD").toString(), "A3");
    EXPECT_EQ(b.Valor("SELECT COUNT(*) FROM ART").toInt(), 4);

    rs->Fields("NOMBRE").setValue(QStringLiteral("cambiado"));
    // CancelUpdate discards the pending edit, so both the recordset and the table still hold
    // Sillón.
    rs->CancelUpdate();
    EXPECT_EQ(rs->Value("NOMBRE").toString(), QStringLiteral("Sillón"));
    EXPECT_EQ(b.Valor("SELECT NOMBRE FROM ART WHERE COD='A3'").toString(),
              QStringLiteral("Sillón"));
}

TEST_F(Recordset, SinClaveSeUsanTodosLosValoresYNuncaDosFilas) {
    // L has no primary key and holds two identical ('x', 1) rows.
    b.Ejecuta({"CREATE TABLE L (A TEXT(5), N LONG)", "INSERT INTO L VALUES ('x', 1)",
               "INSERT INTO L VALUES ('x', 1)", "INSERT INTO L VALUES ('y', NULL)"});
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT * FROM L ORDER BY A"), db::adOpenDynamic,
                                    db::adLockOptimistic);
    rs->MoveLast();
    rs->Fields("N").setValue(5);  // found by A='y' AND N IS NULL
    rs->Update();
    EXPECT_EQ(b.Valor("SELECT N FROM L WHERE A='y'").toInt(), 5);
    rs->MoveFirst();
    rs->Fields("N").setValue(2);
    // Two identical rows: the write would change both, so nothing changes.
    EXPECT_THROW(rs->Update(), db::DbException);
    // Both rows still hold N=1, so the refused write left the table untouched.
    EXPECT_EQ(b.Valor("SELECT COUNT(*) FROM L WHERE N=1").toInt(), 2);
}

TEST_F(Recordset, SoloLecturaYExpresionesNoSeModifican) {
    auto rs = Abre("SELECT * FROM ART", db::adLockReadOnly);
    EXPECT_FALSE(rs->Updatable());
    // A read-only recordset refuses both field writes and AddNew.
    EXPECT_THROW(rs->Fields("PVP").setValue(1), db::DbException);
    EXPECT_THROW(rs->AddNew(), db::DbException);
    auto expr = Abre("SELECT COD, PVP*2 AS DOBLE FROM ART");
    // The computed column is typed adDouble, but it cannot be written.
    EXPECT_EQ(expr->Fields("DOBLE").Type(), db::adDouble);
    EXPECT_THROW(expr->Fields("DOBLE").setValue(3), db::DbException);
    auto join = Abre("SELECT A.COD, B.COD FROM ART A, ART B WHERE A.COD=B.COD");
    EXPECT_TRUE(join->Updatable());  // one base table
}

TEST_F(Recordset, RequeryLeeDeNuevo) {
    auto rs = Abre();
    b.con().Execute(QStringLiteral("DELETE FROM ART WHERE COD LIKE 'A%'"));
    // The DELETE run on the connection is not seen until Requery: the count still reports the 4
    // rows read at open.
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->Requery();
    EXPECT_EQ(Codigos(rs), "B1");
}

}  // namespace
