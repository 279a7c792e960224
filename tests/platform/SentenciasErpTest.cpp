// The Access statements the program sends to the company database, as it
// writes them with the values filled in, run on a fixture company built from
// data/esquema_erp.sql. Each read runs twice: as written, and in the MySQL
// form TraduceSQL gives it when the dialect flag was left at "MYSQL".

#include <gtest/gtest.h>

#include <algorithm>

#include "EmpresaSentencias.h"
#include "core/TraduceSQL.h"

namespace {

// The work table's name, joined to M_ARTIC in the selection and dropped in the work-table test.
const QString A = kTablaArtic;

// The article selection of a dump for company 12 with two shop languages.
QString Seleccion(const QString& final) {
    // Every %1 is the work table. The final part is appended after arg(), so its text is never
    // scanned for placeholders. The '%,12,%' pattern keeps an article whose company list holds 12
    // between commas.
    return QStringLiteral(
               "SELECT DESCRIPCION AS PSCAMPODESCRIPCION0,DESCRIPCIO2 AS PSCAMPODESCORTA0,NULL AS "
               "PSTAG0,NULL AS "
               "PSKEYWORDS0,DESCRIPCION AS PsMetaTituloArt0,NULL AS "
               "PsMetaDescripcionArt0,DESCRIPCIO2 AS "
               "PSCAMPODESCRIPCION1,DESCRIPCION AS PSCAMPODESCORTA1,NULL AS PSTAG1,NULL AS "
               "PSKEYWORDS1,DESCRIPCIO2 AS "
               "PsMetaTituloArt1,NULL AS PsMetaDescripcionArt1,FAMALTERNATIVAS AS FAMALT,KILOS AS "
               "PS_PESO,1 AS "
               "PS_CANTMINIMA,* FROM M_ARTIC LEFT JOIN %1 ON M_ARTIC.CODARTICULO=%1.CODART WHERE "
               "(ACTIVOWEB IN "
               "('S','X') OR EMPRESASWEB LIKE '%,12,%') AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)")
               .arg(A) +
           final;
}

// Cross product of the article's COL and TAL values as subqueries T001 and T002. Each increment is
// added to 0, so a Null in either side makes the sum Null. The result columns come out prefixed
// T001. and T002.
QString Combinaciones2(const QString& articulo) {
    return QStringLiteral(
               "SELECT 2 AS CUANTASCAT,0 + T001.INC_PVP2 + T002.INC_PVP2 AS INC_PVP_COMBINA,0 + "
               "T001.PESO + T002.PESO "
               "AS PESO_COMBINA,* FROM (SELECT * FROM PS_CONF_ART_VAL WHERE CODCATEGORIA='COL' AND "
               "CODARTICULO='%1' "
               "ORDER BY SECUENCIA,CODCATEGORIA,VALOR) AS T001 , (SELECT * FROM PS_CONF_ART_VAL "
               "WHERE "
               "CODCATEGORIA='TAL' AND CODARTICULO='%1' ORDER BY SECUENCIA,CODCATEGORIA,VALOR) AS "
               "T002 ORDER BY "
               "T001.SECUENCIA,T001.CODCATEGORIA,T001.VALOR,T002.SECUENCIA,T002.CODCATEGORIA,T002."
               "VALOR")
        .arg(articulo);
}

// NCAT counts the categories up to the given one and NOPC the options of it up to the given value,
// giving 1-based ranks. ("TAL","002") gives 2,2; ("COL","003") gives 1,3.
QString Atributo(const char* categoria, const char* valor) {
    return QStringLiteral(
               "SELECT (SELECT COUNT(*) FROM M_OPCIONALES_CAT AS CAT2 WHERE "
               "CAT2.CODCATEGORIA<='%1') AS "
               "NCAT,COUNT(*) AS NOPC FROM M_OPCIONALES WHERE CODCATEGORIA='%1' AND "
               "CODOPCIONAL<='%2'")
        .arg(QLatin1String(categoria), QLatin1String(valor));
}

// The same publishing rule as the selection, for one code. The ")AND" with no space between must
// still parse. The reference is pasted in as it stands, so a quote must come already doubled, as
// in "O''Brien".
QString Borrado(const char* referencia) {
    return QStringLiteral(
               "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO='%1' AND ( ACTIVOWEB IN "
               "('S','X')  OR "
               "EMPRESASWEB LIKE '%,12,%')AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)")
        .arg(QLatin1String(referencia));
}

// "'code' LIKE CLAVE & '%'" keeps the families whose CLAVE begins the article's code. TOP 1 with
// NIVEL DESC picks the deepest one. Article 0001 matches both 0 and 00 and gets 00.
QString Familia(const char* articulo) {
    return QStringLiteral(
               "SELECT TOP 1 * FROM M_FAMILIA WHERE '%1' LIKE CLAVE & '%' AND (ACTIVOWEB IN "
               "('S','X') OR "
               "EMPRESASWEB LIKE '%,12,%') ORDER BY NIVEL DESC")
        .arg(QLatin1String(articulo));
}

// The prefix is padre followed by '%'. With padre empty and level '0', every top family matches;
// with '0' and level '1', the children 00 and 01 match.
QString Familias(const char* nivel, const char* padre) {
    return QStringLiteral(
               "SELECT DESCRIPCION AS PSCAMPOFAMDESCRIPCION0,NOTAS AS PSCAMPOFAMNOTAS0,NULL AS "
               "PSKEYWORDSFAM0,DESCRIPCION AS PsMetaTituloFam0,NULL AS "
               "PsMetaDescripcionFam0,M_FAMILIA.* "
               "FROM M_FAMILIA WHERE NIVEL='%1' AND CLAVE LIKE '%2%' ORDER BY CLAVE")
        .arg(QLatin1String(nivel), QLatin1String(padre));
}

// Joins lot stock to the configuration strings on both article and configuration id. The table
// names are partly lower case, and the result must still be found.
QString StockConfiguraciones(const char* articulo) {
    return QStringLiteral(
               "SELECT M_EXIST_LOTE.CODARTICULO,CADENA,IDCONF,SUM(EXISTENCIAS) AS EXI from "
               "m_Exist_Lote "
               "INNER JOIN CONFCAD ON  m_exist_lote.codarticulo=confcad.codarticulo and "
               "m_exist_lote.idconf=confcad.id WHERE m_exist_lote.CODARTICULO='%1' AND "
               "ANIO=YEAR(DATE()) "
               "AND CODALMACEN IN ('01','03') AND IDCONF<>'0' AND EXISTENCIAS>0 GROUP BY "
               "M_EXIST_LOTE.CODARTICULO,IDCONF,CADENA")
        .arg(QLatin1String(articulo));
}

// Vouchers in state 1 with no customer and no delivery-note line carrying their code as serial
// number.
const char* const kVales =
    "SELECT * FROM VALESDTO WHERE ESTADO='1' AND not exists(SELECT 'C' FROM D_ALBCLI WHERE "
    "D_ALBCLI.CODARTICULO=VALESDTO.CODARTICULOVALE AND D_ALBCLI.NSERIE=VALESDTO.CODVALE) AND "
    "CODCLIENTE IS NULL";

// One read. columnas is the comma list handed to Consulta. esperado is its rows joined by '|' and
// cells by ',', with Null written as <null>.
struct Lectura {
    const char* porque;
    QString sql;
    const char* columnas;
    const char* esperado;
    bool ordenLibre = false;  // the statement has no ORDER BY: rows compared as a set
};

std::vector<Lectura> Lecturas() {
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    // Cells are not quoted, so a value holding commas spreads over the row text. In
    // "01,Sillas,,12,", the EMPRESASWEB value is ",12,", and ", / ," in the notes is an empty note
    // joined with " / ". Cases whose rows come back in no fixed order set ordenLibre.
    return {
        // Article selection of the dump, by run type.
        {"all-changes run: published by letter (any case), by company list, never obsolete",
         Seleccion(S(" ORDER BY CODARTICULO")), "CODARTICULO", "0001|0002|00025|0005"},
        {"the selection's aliases, the work table's notes per language and the join key, read by "
         "name",
         Seleccion(S(" ORDER BY CODARTICULO")),
         "PsCampoDescripcion0,PSCAMPODESCRIPCION1,PSNOTAS0,PSNOTAS1,FAMALT,PS_PESO,PS_CANTMINIMA,"
         "CODART",
         "Mesa de pino,Mesa,Notas de la mesa,Mesa / Notas de la mesa,01,02,12.5,1,0001|Silla "
         "'Ñandú',<null>,<null>, / "
         ",<null>,<null>,1,0002|Banco,<null>,<null>, / "
         ",<null>,<null>,1,00025|Cómoda,<null>,<null>, / ,<null>,<null>,1,0005"},
        {"range run 0001 to 0003 compares codes as text and takes 00025",
         Seleccion(S(" AND CODARTICULO>='0001' AND CODARTICULO<='0003' ORDER BY CODARTICULO")),
         "CODARTICULO", "0001|0002|00025"},
        {"families-only run selects nothing",
         Seleccion(S(" AND CODARTICULO>'0' AND CODARTICULO<'0' ORDER BY CODARTICULO")),
         "CODARTICULO", ""},
        // Removal phase: one look-up per shop product.
        {"removal look-up of a product published by company list", Borrado("0002"), "CODARTICULO",
         "0002"},
        {"removal look-up of an obsolete article", Borrado("0003"), "CODARTICULO", ""},
        {"removal look-up: a company list without its commas publishes nothing", Borrado("0004"),
         "CODARTICULO", ""},
        {"removal look-up of a reference with a quote, escaped", Borrado("O''Brien"), "CODARTICULO",
         ""},
        // Attribute groups and attributes.
        {"attribute groups with their rank",
         S("SELECT *,(SELECT COUNT(*) FROM M_OPCIONALES_CAT AS CAT2 WHERE "
           "CAT2.CODCATEGORIA<=M_OPCIONALES_CAT.CODCATEGORIA) "
           "AS NCAT FROM M_OPCIONALES_CAT ORDER BY CODCATEGORIA"),
         "CODCATEGORIA,DESCRIPCION,NCAT", "COL,Color,1|TAL,Talla,2"},
        {"attributes by description, accents folded (ámbar before Azul), with both ranks",
         S("SELECT *,(SELECT COUNT(*) FROM M_OPCIONALES_CAT AS CAT2 WHERE "
           "CAT2.CODCATEGORIA<=M_OPCIONALES.CODCATEGORIA) "
           "AS NCAT ,(SELECT COUNT(*) FROM M_OPCIONALES AS OPC2 WHERE "
           "OPC2.CODCATEGORIA=M_OPCIONALES.CODCATEGORIA AND "
           "OPC2.CODOPCIONAL<=M_OPCIONALES.CODOPCIONAL) AS NOPC  FROM M_OPCIONALES ORDER BY "
           "DESCRIPCION"),
         "CODOPCIONAL,NCAT,NOPC", "003,1,3|002,1,2|002,2,2|001,1,1|001,2,1"},
        // Family tree and family look-up.
        {"top families with their per-language aliases", Familias("0", ""),
         "CLAVE,PSCAMPOFAMDESCRIPCION0,PsMetaTituloFam0,ACTIVOWEB,Foto",
         "0,Muebles,Muebles,S,c:\\fotos\\muebles.jpg|1,Jardín,Jardín,N,<null>"},
        {"children of a family by code prefix", Familias("1", "0"),
         "CLAVE,PSCAMPOFAMDESCRIPCION0,EMPRESASWEB", "00,Mesas,<null>|01,Sillas,,12,"},
        {"deepest published family whose code begins the article's", Familia("0001"), "CLAVE",
         "00"},
        {"a family published by company list", Familia("0102"), "CLAVE", "01"},
        {"no published family", Familia("1234"), "CLAVE", ""},
        // Combinations.
        {"configured categories of an article",
         S("SELECT DISTINCT CODCATEGORIA FROM PS_CONF_ART_VAL WHERE CODARTICULO='0001' ORDER BY "
           "CODCATEGORIA"),
         "CODCATEGORIA", "COL|TAL"},
        {"cross product of two categories: columns named T001.x, a Null increment makes the sum "
         "Null",
         Combinaciones2(S("0001")),
         "CUANTASCAT,T001.VALOR,T002.VALOR,INC_PVP_COMBINA,PESO_COMBINA,T001.FOTO",
         "2,001,001,6,0.5,c:\\fotos\\rojo.jpg|2,001,002,7,0.75,c:\\fotos\\rojo.jpg|2,002,001,<null>"
         ",0,<null>|2,002,002,<null>,0.25,<null>"},
        {"a single category keeps plain column names",
         S("SELECT 1 AS CUANTASCAT,0 + T001.INC_PVP2 AS INC_PVP_COMBINA,0 + T001.PESO AS "
           "PESO_COMBINA,* FROM (SELECT * "
           "FROM PS_CONF_ART_VAL WHERE CODCATEGORIA='COL' AND CODARTICULO='0002' ORDER BY "
           "SECUENCIA,CODCATEGORIA,VALOR) "
           "AS T001 ORDER BY SECUENCIA,CODCATEGORIA,VALOR"),
         "CUANTASCAT,VALOR,INC_PVP_COMBINA", "1,003,4|1,002,3"},
        {"attribute id look-up", Atributo("TAL", "002"), "NCAT,NOPC", "2,2"},
        {"attribute id look-up of the last option", Atributo("COL", "003"), "NCAT,NOPC", "1,3"},
        // Stock.
        {"stock of this year in the listed warehouses",
         S("SELECT SUM(EXISTENCIAS) AS EXI from m_Exist WHERE CODARTICULO='0001' AND "
           "ANIO=YEAR(DATE()) AND CODALMACEN IN ('01','03')"),
         "EXI", "7.5"},
        {"no stock this year gives one Null row",
         S("SELECT SUM(EXISTENCIAS) AS EXI from m_Exist WHERE CODARTICULO='0002' AND "
           "ANIO=YEAR(DATE()) AND CODALMACEN IN ('01','03')"),
         "EXI", "<null>"},
        {"stock per configuration above zero, configuration 0 left out",
         StockConfiguraciones("0001"), "CODARTICULO,CADENA,IDCONF,EXI",
         "0001,[COL:001][TAL:002],1,4"},
        // Offers, attachments, vouchers, brands.
        {"the article's own offers, dates read as dates",
         S("SELECT * FROM OFERTAS WHERE CODARTICULO='0001' AND IDCONF='0'"),
         "DTOCOM1,DTOCOM2,PRECIO,pvpdef,fechadesde,fechahasta",
         "10,5,<null>,2,2019-01-01,2019-12-31|0,<null>,80,1,2019-06-01,<null>", true},
        {"web attachments of an article",
         S("SELECT * FROM GESTION_DOC WHERE TIPODOC='AR' AND TIPO='W' AND CLAVE='0001'"),
         "RUTA,DESCRIPCION", "c:\\docs\\manual.pdf,Manual|c:\\docs\\montaje.pdf,Montaje", true},
        {"vouchers: unused (the serial number compared ignoring case), without customer, state 1",
         S(kVales), "CodVale,Valor,TIPODTO,fechahasta", "V1,10,D,2030-12-31|V6,15,D,<null>", true},
        {"brands of the brand grouping level", S("SELECT * FROM M_GRUPART WHERE PARTICIPA=2"),
         "CODGRUPO,Descripcion", "001,Marca Roble|002,Marca Haya", true},
        // Parameters.
        {"company parameters, yes/no as -1", S("Select * from m_Empresa where codempresa='000012'"),
         "Descripcion,PS_MODOCONFIGURADOR,Ps_pvpdef,CADACTIVOWEB,PSAlmacenes,PS_IDIOMA",
         "Muebles Ñandú,-1,2,S,X,01,03,1"},
        {"default language row",
         S("SELECT * FROM PS_IDIOMAS WHERE CODEMPRESA='000012' AND IDIOMA=1"),
         "CampoDescripcion,campodescorta,CampoNotas", "DESCRIPCION,DESCRIPCIO2,NOTAS"},
        {"the other languages",
         S("SELECT * FROM PS_IDIOMAS WHERE CODEMPRESA='000012' AND IDIOMA<>1 ORDER BY IDIOMA"),
         "IDIOMA,CampoDescripcion", "2,DESCRIPCION|3,DESCRIPCIO2"},
        {"parameters screen: the company's language grid",
         S("SELECT * FROM PS_IDIOMAS WHERE CODEMPRESA='000012'"), "IDIOMA", "1|2|3", true},
        {"record editing reads the column types only", S("Select * from M_EMPRESA WHERE FALSE"),
         "CODEMPRESA", ""},
        // Work table.
        {"work table rebuilt with one notes column per language",
         QStringLiteral("SELECT * FROM %1 WHERE CODART='0001'").arg(A), "CODART,PSNOTAS0,PSNOTAS1",
         "0001,Notas de la mesa,Mesa / Notas de la mesa"},
        // Users.
        {"user list by code", S("Select CODIGO,NOMBRE,EMPRESA,EMAIL from USUARIOS order by CODIGO"),
         "CODIGO,NOMBRE,EMPRESA",
         "00001,Ana Pérez,Muebles|00002,Óscar Ruiz,<null>|00010,ana belén,Sillas"},
        {"user list sorted by name ignoring case and accents",
         S("Select CODIGO,NOMBRE,EMPRESA,EMAIL from USUARIOS order by NOMBRE"), "CODIGO",
         "00010|00001|00002"},
        {"user list filtered with Jet's wildcard",
         S("Select CODIGO,NOMBRE,EMPRESA,EMAIL from USUARIOS WHERE (NOMBRE like '*ANA*') order by "
           "CODIGO"),
         "CODIGO", "00001|00010"},
        {"user card row", S("SELECT * FROM USUARIOS WHERE CODIGO='00002'"),
         "NOMBRE,EMPRESA,CODTARIFA,EMAIL", "Óscar Ruiz,<null>,2,oscar@ejemplo.es"},
        {"next free user code", S("SELECT max(codigo) as mcodigo FROM USUARIOS"), "mcodigo",
         "00010"},
        {"next user",
         S("SELECT TOP 1 codigo FROM USUARIOS WHERE codigo>'00002'  ORDER BY codigo ASC"), "codigo",
         "00010"},
        {"previous user",
         S("SELECT TOP 1 codigo FROM USUARIOS WHERE codigo<'00010'  ORDER BY codigo DESC"),
         "codigo", "00002"},
        {"no user before the first",
         S("SELECT TOP 1 codigo FROM USUARIOS WHERE codigo<'00001'  ORDER BY codigo DESC"),
         "codigo", ""},
        // Configurator.
        {"option values grid without a category", S("select * from M_OPCIONALES WHERE FALSE"),
         "CODOPCIONAL", ""},
        {"option categories grid", S("SELECT * FROM M_OPCIONALES_CAT"),
         "CODCATEGORIA,DESCRIPCION,OBLIGATORIO", "COL,Color,-1|TAL,Talla,0", true},
        {"highest value id, read as Mid", S("SELECT MAX(id) as MID FROM PS_CONF_ART_VAL"), "Mid",
         "6"},
        {"article categories grid",
         S("SELECT * FROM PS_CONF_ART_CAT WHERE CODARTICULO='0001' ORDER BY CODCATEGORIA"),
         "CODCATEGORIA,DESCRIPCION", "COL,Color|TAL,Talla"},
        {"article values grid of one category",
         S("SELECT * FROM PS_CONF_ART_VAL WHERE CODARTICULO='0001' AND CodCategoria='TAL' ORDER BY "
           "SECUENCIA"),
         "VALOR,INC_PVP,PESO", "001,1,0|002,2,0.25"},
        {"options of a category",
         S("SELECT * FROM M_OPCIONALES WHERE CodCategoria='COL' ORDER BY CODCATEGORIA"),
         "CODOPCIONAL", "001|002|003", true},
        {"article look-up list filtered by code prefix",
         S("Select CODARTICULO,DESCRIPCION from M_ARTIC WHERE (codarticulo like '000%') order by "
           "CODARTICULO"),
         "CODARTICULO", "0001|0002|00025|0003|0004|0005|0006"},
        {"range box check by code",
         S("select CODARTICULO,DESCRIPCION from M_ARTIC where CODARTICULO='0002'"),
         "CODARTICULO,DESCRIPCION", "0002,Silla 'Ñandú'"},
        {"range box check by alternative code, ignoring case",
         S("select CODARTICULO,DESCRIPCION from M_ARTIC where CODALTERNATIVO='alt1'"),
         "CODARTICULO", "0001"},
        {"group box check", S("SELECT * FROM M_GRUPART WHERE CodGrupo='003'"), "Descripcion",
         "Salón"},
        {"supplier box check", S("SELECT * FROM M_PROVE WHERE CodProveedor='00007'"), "Descripcion",
         "Maderas del Norte"},
        {"copy selection never holds the current article",
         S("SELECT * FROM M_ARTIC WHERE CODARTICULO<>'0001' AND CODARTICULO>='0001'  AND "
           "CODGRUPO='001' "),
         "CODARTICULO", "00025", true},
    };
}

// Sorts the rows so that two row lists compare as sets. An empty text splits into one empty item,
// so "" still matches "".
QString Ordena(const QString& filas) {
    QStringList l = filas.split(QLatin1Char('|'));
    std::sort(l.begin(), l.end());
    return l.join(QLatin1Char('|'));
}

// An empty dialect runs each statement as written; otherwise TraduceSQLPara converts it first. A
// DbException fails that case only, and the loop goes on to the next.
void CompruebaLecturas(EmpresaSentencias& e, const QString& dialecto) {
    for (const Lectura& c : Lecturas()) {
        const QString sql = dialecto.isEmpty() ? c.sql : TraduceSQLPara(c.sql, dialecto);
        // The trace carries both the reason and the exact SQL sent, after any translation.
        SCOPED_TRACE(std::string(c.porque) + "\n    " + sql.toStdString());
        QString filas;
        try {
            filas = e.Consulta(sql, QString::fromUtf8(c.columnas));
        } catch (const db::DbException& ex) {
            ADD_FAILURE() << ex.error().description.toStdString();
            // No comparison is made for a case that threw, since filas holds nothing to compare.
            continue;
        }
        const QString esperado = QString::fromUtf8(c.esperado);
        if (c.ordenLibre)
            EXPECT_EQ(Ordena(filas), Ordena(esperado));
        else
            EXPECT_EQ(filas, esperado);
    }
}

TEST(SentenciasERP, LecturasComoLasEscribeElPrograma) {
    EmpresaSentencias e;
    CompruebaLecturas(e, QString());
}

// Same reads, same expected rows, after conversion to the MySQL form.
TEST(SentenciasERP, LecturasEnLaFormaMySQL) {
    EmpresaSentencias e;
    CompruebaLecturas(e, QStringLiteral("MYSQL"));
}

// Access functions whose MySQL forms TraduceSQL writes (CHAR_LENGTH, IF,
// FLOOR, CAST AS CHAR, LIMIT, CONCAT): both forms give the same rows.
TEST(SentenciasERP, FuncionesEnAmbasFormas) {
    // LEN of "Silla 'Ñandú'" is 13: five letters, a space, two quotes and five letters, with Ñ and
    // Ú counted as one character each. INT(KILOS/2) with KILOS 12.5 is 6. INT(-40.5/3) =
    // INT(-13.5) gives the floor, -14.
    EmpresaSentencias e;
    const std::vector<Lectura> casos = {
        {"LEN counts characters, Ñ and quotes included",
         QStringLiteral("SELECT LEN(DESCRIPCION) AS N FROM M_ARTIC WHERE CODARTICULO='0002'"), "N",
         "13"},
        {"LEN of Null is Null",
         QStringLiteral("SELECT LEN(DESCRIPCIO2) AS N FROM M_ARTIC WHERE CODARTICULO='0002'"), "N",
         "<null>"},
        {"IIF",
         QStringLiteral("SELECT IIF(PVP1>50,'caro','barato') AS P FROM M_ARTIC WHERE CODARTICULO "
                        "IN ('0001','0002') ORDER BY CODARTICULO"),
         "P", "caro|barato"},
        {"INT of a division",
         QStringLiteral("SELECT INT(KILOS/2) AS K FROM M_ARTIC WHERE CODARTICULO='0001'"), "K",
         "6"},
        {"INT of a negative number is the floor",
         QStringLiteral("SELECT INT(-PVP1/3) AS K FROM M_ARTIC WHERE CODARTICULO='0002'"), "K",
         "-14"},
        {"CSTR of a whole double",
         QStringLiteral("SELECT CSTR(PVP2) AS C FROM M_ARTIC WHERE CODARTICULO='0002'"), "C", "38"},
        {"CSTR of a fraction",
         QStringLiteral("SELECT CSTR(PVP1) AS C FROM M_ARTIC WHERE CODARTICULO='0002'"), "C",
         "40.5"},
        {"CSTR of an integer column compared as text",
         QStringLiteral(
             "SELECT CODARTICULO FROM M_ARTIC WHERE CSTR(CODIVA)='21' ORDER BY CODARTICULO"),
         "CODARTICULO", "0001|0002"},
        {"TOP with ORDER BY",
         QStringLiteral("SELECT TOP 2 CODARTICULO FROM M_ARTIC ORDER BY PVP1 DESC"), "CODARTICULO",
         "0003|0005"},
        {"& inside brackets",
         QStringLiteral(
             "SELECT ('[' & CODARTICULO & ']') AS K FROM M_ARTIC WHERE CODARTICULO='0001'"),
         "K", "[0001]"},
    };
    // Both forms go through TraduceSQLPara, so even the ACCESS run passes the translator once.
    for (const char* dialecto : {"ACCESS", "MYSQL"}) {
        for (const Lectura& c : casos) {
            const QString sql = TraduceSQLPara(c.sql, QString::fromLatin1(dialecto));
            SCOPED_TRACE(std::string(c.porque) + "\n    " + sql.toStdString());
            try {
                // Rows compare in order here; every case with several rows has an ORDER BY.
                EXPECT_EQ(e.Consulta(sql, QString::fromUtf8(c.columnas)),
                          QString::fromUtf8(c.esperado));
            } catch (const db::DbException& ex) {
                ADD_FAILURE() << ex.error().description.toStdString();
            }
        }
    }
    // DDL: NTEXT becomes LONGTEXT and still reads back as a memo.
    e.con().Execute(TraduceSQLPara(QStringLiteral("ALTER TABLE M_GRUPART ADD NOTAS NTEXT"),
                                   QStringLiteral("MYSQL")));
    // The MySQL form of NTEXT is expected to be LONGTEXT. The checks below read both new columns
    // back as memo fields.
    e.con().Execute(TraduceSQLPara(
        QStringLiteral(
            "CREATE TABLE WVEKLUMAR_ARTIC20240101120001 (CODART nvarchar(20),PSNOTAS0 NTEXT)"),
        QStringLiteral("MYSQL")));
    EXPECT_EQ(
        e.con().OpenRecordset(QStringLiteral("SELECT NOTAS FROM M_GRUPART"))->Fields(0).Type(),
        db::adLongVarWChar);
    EXPECT_EQ(
        e.con()
            .OpenRecordset(QStringLiteral("SELECT PSNOTAS0 FROM WVEKLUMAR_ARTIC20240101120001"))
            ->Fields(0)
            .Type(),
        db::adLongVarWChar);
}

// The company list database of start-up and of the selection dialog.
TEST(SentenciasERP, ListaDeEmpresas) {
    QTemporaryDir dir;
    // CreaListaEmpresas writes a company list into the temporary folder with two companies, 000012
    // listed before 000003.
    const QString fichero =
        CreaListaEmpresas(dir.path(), {{QStringLiteral("000012"), QStringLiteral("Muebles Ñandú")},
                                       {QStringLiteral("000003"), QStringLiteral("Otra")}});
    db::Connection c;
    c.Open(CadenaConexionEmpresa(fichero));
    auto todas = c.OpenRecordset(QStringLiteral("select * from m_empresa"));
    EXPECT_EQ(todas->RecordCount(), 2);
    auto orden = c.OpenRecordset(QStringLiteral("Select * from m_empresa ORDER BY CODEMPRESA"));
    // ORDER BY puts 000003 first. Filas is asked for "codempresa" in lower case and still finds
    // the column.
    EXPECT_EQ(EmpresaSentencias::Filas(*orden, QStringLiteral("codempresa,Descripcion")),
              QStringLiteral("000003,Otra|000012,Muebles Ñandú"));
}

// Statements that write, each on a fresh company: what they run, then a query
// that shows the rows they left.
struct Escritura {
    // sentencias run in order on a fresh company. consulta then shows the rows they left, in
    // Consulta's row format, compared with esperado.
    const char* porque;
    QStringList sentencias;
    QString consulta;
    const char* columnas;
    const char* esperado;
};

std::vector<Escritura> Escrituras() {
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    // In the configuration copy with no column list, the selected names CODARTICULO, CODCATEGORIA
    // and DESCRIPCION are all columns of the table. They go by name, and TIPO, not selected, stays
    // Null. The UPDATE on 'col' changes the COL rows, so that comparison ignores case.
    return {
        {"family map created, filled and read",
         {S("CREATE TABLE wFAMPRESTA (FAMVEK NVARCHAR(20),FAMPRESTA INT)"),
          S("INSERT INTO wFAMPRESTA (FAMVEK,FAMPRESTA) VALUES ('00',3)"),
          S("INSERT INTO wFAMPRESTA (FAMVEK,FAMPRESTA) VALUES ('01',4)")},
         S("SELECT MAX(FAMPRESTA) AS MAXIMO FROM wFAMPRESTA"),
         "MAXIMO",
         "4"},
        {"family map look-up by code",
         {S("CREATE TABLE wFAMPRESTA (FAMVEK NVARCHAR(20),FAMPRESTA INT)"),
          S("INSERT INTO wFAMPRESTA (FAMVEK,FAMPRESTA) VALUES ('00',3)")},
         S("SELECT FAMPRESTA FROM wFAMPRESTA WHERE FAMVEK='00'"),
         "FAMPRESTA",
         "3"},
        {"family map emptied: its maximum is Null",
         {S("CREATE TABLE wFAMPRESTA (FAMVEK NVARCHAR(20),FAMPRESTA INT)"),
          S("INSERT INTO wFAMPRESTA (FAMVEK,FAMPRESTA) VALUES ('00',3)"),
          S("DELETE FROM wFAMPRESTA")},
         S("SELECT MAX(FAMPRESTA) AS MAXIMO FROM wFAMPRESTA"),
         "MAXIMO",
         "<null>"},
        {"configurator refresh: categories from the ERP configurator",
         {S("DELETE FROM PS_CONF_ART_CAT"), S("DELETE FROM PS_CONF_ART_VAL"),
          S("insert into PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO) SELECT "
            "CODARTICULO, CODCATEGORIA, "
            "DESCRIPCION, TIPOVALOR FROM CONF_ART_CAT"),
          S("insert into PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, "
            "INC_PVP, INC_PVP2, INC_PVP3, "
            "INC_PVP4, INC_PVP5, PESO, FOTO)SELECT CODARTICULO, CODCATEGORIA, VALOR, ID, "
            "SECUENCIA, PVP1, PVP2, PVP3, PVP4, "
            "PVP5, 0, LINK FROM CONF_ART_VAL"),
          S("DELETE FROM PS_CONF_ART_VAL WHERE NOT EXISTS (SELECT 'C' FROM PS_CONF_ART_CAT WHERE "
            "PS_CONF_ART_VAL.CODCATEGORIA=PS_CONF_ART_CAT.CODCATEGORIA AND "
            "PS_CONF_ART_VAL.CODARTICULO=PS_CONF_ART_CAT.CODARTICULO)")},
         S("SELECT A.CODARTICULO, A.TIPO, V.VALOR, V.INC_PVP, V.INC_PVP5, V.PESO, V.FOTO FROM "
           "PS_CONF_ART_CAT AS A INNER "
           "JOIN PS_CONF_ART_VAL AS V ON A.CODARTICULO=V.CODARTICULO AND "
           "A.CODCATEGORIA=V.CODCATEGORIA"),
         "CODARTICULO,TIPO,VALOR,INC_PVP,INC_PVP5,PESO,FOTO",
         "0005,LISTA,001,1,5,0,c:\\fotos\\c.jpg"},
        {"copy of a configuration: INSERT ... SELECT without a column list fills columns by name",
         {S("DELETE FROM PS_CONF_ART_CAT WHERE CODARTICULO='0002'"),
          S("DELETE FROM PS_CONF_ART_VAL WHERE CODARTICULO='0002'"),
          S("INSERT INTO PS_CONF_ART_CAT  SELECT '0002' AS CODARTICULO,CODCATEGORIA,DESCRIPCION "
            "FROM PS_CONF_ART_CAT WHERE  "
            "CODARTICULO='0001'"),
          S("INSERT INTO PS_CONF_ART_VAL "
            "(CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,INC_PVP4,"
            "INC_PVP5,PESO,FOTO) SELECT '0002' AS "
            "CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,"
            "INC_PVP4,INC_PVP5,PESO,FOTO FROM PS_CONF_ART_VAL WHERE  CODARTICULO='0001'")},
         S("SELECT C.CODCATEGORIA, C.DESCRIPCION, C.TIPO, V.VALOR, V.INC_PVP2, V.FOTO FROM "
           "PS_CONF_ART_CAT AS C INNER JOIN "
           "PS_CONF_ART_VAL AS V ON C.CODARTICULO=V.CODARTICULO AND C.CODCATEGORIA=V.CODCATEGORIA "
           "WHERE "
           "C.CODARTICULO='0002' ORDER BY C.CODCATEGORIA, V.SECUENCIA"),
         "CODCATEGORIA,DESCRIPCION,TIPO,VALOR,INC_PVP2,FOTO",
         "COL,Color,<null>,001,5,c:\\fotos\\rojo.jpg|COL,Color,<null>,002,<null>,<null>|TAL,Talla,<"
         "null>,001,1,<null>|"
         "TAL,Talla,<null>,002,2,<null>"},
        {"a category's new description reaches the configured articles",
         {S("UPDATE PS_CONF_ART_CAT SET DESCRIPCION='Colores' WHERE CODCATEGORIA='col'")},
         S("SELECT CODARTICULO, DESCRIPCION FROM PS_CONF_ART_CAT ORDER BY CODARTICULO, "
           "CODCATEGORIA"),
         "CODARTICULO,DESCRIPCION",
         "0001,Colores|0001,Talla|0002,Colores"},
        {"a deleted option leaves its relations and configured values",
         {S("DELETE FROM REL_ART_OPC WHERE CODCATEGORIA='COL' AND CODOPCIONAL='001'"),
          S("DELETE FROM PS_CONF_ART_VAL WHERE CODCATEGORIA='COL' AND VALOR='001'")},
         S("SELECT CODARTICULO & '/' & CODCATEGORIA & '/' & VALOR AS K FROM PS_CONF_ART_VAL WHERE "
           "CODCATEGORIA='COL' UNION "
           "ALL SELECT 'R:' & CODOPCIONAL FROM REL_ART_OPC ORDER BY 1"),
         "K",
         "0001/COL/002|0002/COL/002|0002/COL/003|R:002"},
        {"a deleted value takes its configurator components (ID as a number) and operations",
         {S("DELETE FROM CONF_COMPONENTES WHERE CODARTICULO='0001' AND CODCATEGORIA='COL' AND "
            "VALOR='001' AND ID=1"),
          S("DELETE FROM CONF_OPERACIONES WHERE CODARTICULO='0001' AND CODCATEGORIA='COL' AND "
            "VALOR='001'")},
         S("SELECT ID, (SELECT COUNT(*) FROM CONF_OPERACIONES) AS OPERACIONES FROM "
           "CONF_COMPONENTES"),
         "ID,OPERACIONES",
         "2,0"},
        {"a category's options given at once to an article, the picture left Null",
         {S("INSERT INTO PS_CONF_ART_VAL "
            "(CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,INC_PVP4,"
            "INC_PVP5,PESO) VALUES ('0004','TAL','001',7,1,0,0,0,0,0,0)")},
         S("SELECT * FROM PS_CONF_ART_VAL WHERE CODARTICULO='0004'"),
         "VALOR,ID,SECUENCIA,PESO,FOTO",
         "001,7,1,0,<null>"},
        {"a new user with a quote in the name, then an update and a deletion",
         {S("INSERT INTO USUARIOS (CODIGO,NOMBRE,EMPRESA,CODTARIFA,LOGIN,PASSWORD,EMAIL) VALUES "
            "('00011','Luis O''Neill',NULL,'3','luis','y','l@e.es')"),
          S("UPDATE USUARIOS SET NOMBRE='Óscar R.',EMAIL=NULL WHERE codigo='00002'"),
          S("DELETE FROM USUARIOS WHERE CODIGO='00001'")},
         S("Select CODIGO,NOMBRE,EMPRESA,EMAIL from USUARIOS order by CODIGO"),
         "CODIGO,NOMBRE,EMAIL",
         "00002,Óscar R.,<null>|00010,ana belén,<null>|00011,Luis O'Neill,l@e.es"},
        {"company parameters written back, yes/no from False",
         {S("UPDATE M_EMPRESA SET PS_MODOCONFIGURADOR=False,Ps_pvpdef=3,PS_PREFIJO='tienda_' WHERE "
            "CODEMPRESA='000012'")},
         S("SELECT * FROM M_EMPRESA WHERE CODEMPRESA='000012'"),
         "PS_MODOCONFIGURADOR,Ps_pvpdef,PS_PREFIJO",
         "0,3,tienda_"},
    };
}

TEST(SentenciasERP, EscriturasComoLasEscribeElPrograma) {
    for (const Escritura& c : Escrituras()) {
        SCOPED_TRACE(c.porque);
        // A fresh company per case, so one case's writes never reach another.
        EmpresaSentencias e;
        try {
            for (const QString& s : c.sentencias) {
                // The inner trace names the statement that was running if one throws.
                SCOPED_TRACE(s.toStdString());
                e.con().Execute(s);
            }
            // The read runs only after every statement in the list succeeded.
            EXPECT_EQ(e.Consulta(c.consulta, QString::fromUtf8(c.columnas)),
                      QString::fromUtf8(c.esperado));
        } catch (const db::DbException& ex) {
            ADD_FAILURE() << ex.error().description.toStdString();
        }
    }
}

// The configurator refresh by the company's own stored queries, run by name
// when the marker object exists.
TEST(SentenciasERP, RefrescoPorConsultasGuardadas) {
    EmpresaSentencias e;
    // Before anything is saved, the marker name is unknown to the schema.
    EXPECT_TRUE(
        e.con().OpenSchemaTables(QStringLiteral("PS_CONFIGURADOS_EN_PASO_A_TRAVES")).isEmpty());
    // The stored deletes use both "DELETE *" and "DELETE table.* FROM". The value load inserts by
    // name, with aliases such as "PVP1 AS INC_PVP" naming the target columns.
    const std::vector<std::pair<const char*, const char*>> consultas = {
        {"PS_CONFIGURADOS_EN_PASO_A_TRAVES", "SELECT CODARTICULO FROM CONF_ART_CAT"},
        {"PS_BORRA_PS_CONF_ART_CAT", "DELETE * FROM PS_CONF_ART_CAT"},
        {"PS_BORRA_PS_CONF_ART_VAL", "DELETE PS_CONF_ART_VAL.* FROM PS_CONF_ART_VAL"},
        {"PS_CARGA_PS_CONF_ART_CAT",
         "INSERT INTO PS_CONF_ART_CAT ( CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO ) SELECT "
         "CONF_ART_CAT.CODARTICULO, CONF_ART_CAT.CODCATEGORIA, CONF_ART_CAT.DESCRIPCION, "
         "CONF_ART_CAT.TIPOVALOR FROM CONF_ART_CAT"},
        {"PS_CARGA_PS_CONF_ART_VAL",
         "INSERT INTO PS_CONF_ART_VAL SELECT CONF_ART_VAL.CODARTICULO, CODCATEGORIA, VALOR, ID, "
         "SECUENCIA, PVP1 AS INC_PVP, PVP2 AS INC_PVP2, 0 AS PESO, LINK AS FOTO FROM CONF_ART_VAL"},
        {"PS_QUITAR_VALORES_NO_USADOS",
         "DELETE FROM PS_CONF_ART_VAL WHERE NOT EXISTS (SELECT 'C' FROM PS_CONF_ART_CAT "
         "WHERE PS_CONF_ART_VAL.CODCATEGORIA=PS_CONF_ART_CAT.CODCATEGORIA AND "
         "PS_CONF_ART_VAL.CODARTICULO=PS_CONF_ART_CAT.CODARTICULO)"},
    };
    for (const auto& [nombre, sql] : consultas)
        jet::GuardaConsulta(e.con(), QString::fromLatin1(nombre), QString::fromLatin1(sql));
    // Looked up in lower case, the marker is still found once, as a VIEW, so schema names match
    // without regard to case.
    const auto marca = e.con().OpenSchemaTables(QStringLiteral("ps_configurados_en_paso_a_traves"));
    ASSERT_EQ(marca.size(), 1);
    EXPECT_EQ(marca[0].type, QStringLiteral("VIEW"));
    for (const char* nombre :
         {"PS_BORRA_PS_CONF_ART_CAT", "PS_BORRA_PS_CONF_ART_VAL", "PS_CARGA_PS_CONF_ART_CAT",
          "PS_CARGA_PS_CONF_ART_VAL", "PS_QUITAR_VALORES_NO_USADOS"}) {
        SCOPED_TRACE(nombre);
        // Execute given only a saved name runs that stored query.
        EXPECT_NO_THROW(e.con().Execute(QString::fromLatin1(nombre)));
    }
    // Article 0005's value reaches INC_PVP as 1 and INC_PVP2 as 2. INC_PVP3, which the load never
    // selected, is Null.
    EXPECT_EQ(e.Consulta(QStringLiteral("SELECT * FROM PS_CONF_ART_VAL"),
                         QStringLiteral("CODARTICULO,VALOR,INC_PVP,INC_PVP2,INC_PVP3,FOTO")),
              QStringLiteral("0005,001,1,2,<null>,c:\\fotos\\c.jpg"));
    EXPECT_EQ(e.Consulta(QStringLiteral("SELECT * FROM PS_CONF_ART_CAT"),
                         QStringLiteral("CODARTICULO,TIPO")),
              QStringLiteral("0005,LISTA"));
}

// The work table's life: the column types it is read with, and its removal
// when the main window closes.
TEST(SentenciasERP, TablaDeTrabajo) {
    EmpresaSentencias e;
    auto rs = e.con().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE FALSE").arg(A));
    // The work table's key column reads back as a variable text of size 20, and its notes column
    // as a memo.
    EXPECT_EQ(rs->Fields(QStringLiteral("CODART")).Type(), db::adVarWChar);
    EXPECT_EQ(rs->Fields(QStringLiteral("CODART")).DefinedSize(), 20);
    EXPECT_EQ(rs->Fields(QStringLiteral("PSNOTAS0")).Type(), db::adLongVarWChar);
    // Listed once before the drop and absent after it.
    EXPECT_EQ(e.con().OpenSchemaTables(A).size(), 1);
    e.con().Execute(QStringLiteral("DROP TABLE ") + A);
    EXPECT_TRUE(e.con().OpenSchemaTables(A).isEmpty());
    // A second drop is the start-up failure the program stops on.
    EXPECT_THROW(e.con().Execute(QStringLiteral("DROP TABLE ") + A), db::DbException);
}

}  // namespace
