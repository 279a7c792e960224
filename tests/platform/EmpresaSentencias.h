/*
 * Builds one company database per test program and gives each fixture object its own copy, opened
 * through db::Connection. The first constructor call reaches Plantilla, which makes the template
 * in a static temporary folder: CreaBaseEmpresa lays out the schema, kDatos fills the fixed
 * catalogue, and Completa adds the rows that depend on the current year and rebuilds the run's
 * work table. Each constructor then copies that file into its own folder and opens it, so one
 * test's writes never reach another. Consulta, Filas and Texto turn a recordset into "a,b|c,d"
 * text that a test compares with one string.
 */
#pragma once
// A company database built from data/esquema_erp.sql with a small catalogue:
// company 000012 (company number 12, publishing letters S and X, two shop
// languages), articles, families, options and configurations, stock, offers,
// vouchers, brands and users, plus the per-run work table of run
// 20240101120000 rebuilt as the dump rebuilds it. Each test makes its own.

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <stdexcept>

#include "platform/access/Access.h"
#include "platform/db/Database.h"
#include "support/EmpresaPrueba.h"

// The work table of the fixture's run.
inline const QString kTablaArtic = QStringLiteral("WVEKLUMAR_ARTIC20240101120000");

// Construction throws std::runtime_error when the template cannot be copied, so a test never runs
// on a missing file; the copy and its folder go away with the object.
class EmpresaSentencias {
  public:
    // Building the company takes a while: it is built once per program and
    // each fixture works on its own copy of the file.
    EmpresaSentencias() {
        // fichero_ is set in the body because it needs carpeta_'s path, and carpeta_ is built
        // first since it is declared first. Each object has its own folder, so the fixed file name
        // never clashes between fixtures.
        fichero_ = carpeta_.filePath(QStringLiteral("BD000012.mdb"));
        // Only the first call of Plantilla builds the template; later calls just return its path.
        // QFile::copy does not overwrite, so a file already at fichero_ would also make this fail.
        if (!QFile::copy(Plantilla(), fichero_))
            throw std::runtime_error("cannot copy the fixture company");
        // The copy is made readable and writable by its owner, whatever permissions it came with,
        // so the connection below can write to it.
        QFile(fichero_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The connection stays open for the fixture's whole life, and it is the one that con() and
        // Consulta use.
        conexion_.Open(CadenaConexionEmpresa(fichero_));
    }

    db::Connection& con() { return conexion_; }
    const QString& fichero() const { return fichero_; }
    QString carpeta() const { return carpeta_.path(); }

  private:
    // dir and fichero are function-local statics: they are built once, on the first call, and kept
    // until the program ends. dir is declared first, so it outlives the path it holds. If the
    // lambda throws, the next call tries again, as C++ does for a static whose initialisation
    // failed.
    static QString Plantilla() {
        static QTemporaryDir dir;
        static const QString fichero = [] {
            const QString f = CreaBaseEmpresa(dir.path(), QStringLiteral("000012"));
            EjecutaGuionEnEmpresa(f, QString::fromUtf8(kDatos));
            // Completa works through a connection of its own, which goes out of scope when the
            // lambda returns, before any fixture copies the file.
            db::Connection c;
            c.Open(CadenaConexionEmpresa(f));
            Completa(c);
            return f;
        }();
        return fichero;
    }

    // The stock rows depend on the current year, which a fixed script cannot hold, so they are
    // written here. anio is read once, so every row agrees even if the year turns during the
    // build. The template is built only once, so all fixtures of a run share that year.
    static void Completa(db::Connection& conexion_) {
        // With anio 2030, "%1" becomes 2030 and "%2" becomes 2029 in each row below.
        const int anio = QDate::currentDate().year();
        // Stock rows of this year and of the year before.
        for (const char* fila :
             {"'0001', %1, '01', 5", "'0001', %1, '02', 100", "'0001', %1, '03', 2.5",
              "'0001', %2, '01', 50", "'0002', %2, '01', 8"})
            conexion_.Execute(
                QStringLiteral(
                    "INSERT INTO m_Exist (CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) VALUES (") +
                Anios(fila, anio) + QLatin1Char(')'));
        // Lot stock of article 0001 per configuration (IDCONF) and warehouse: five rows for this
        // year and one for the year before.
        for (const char* fila :
             {"'0001', '1', %1, '01', 3", "'0001', '1', %1, '03', 1", "'0001', '2', %1, '01', 0",
              "'0001', '0', %1, '01', 9", "'0001', '3', %1, '02', 4", "'0001', '4', %2, '01', 6"})
            conexion_.Execute(QStringLiteral("INSERT INTO m_Exist_Lote (CODARTICULO, IDCONF, ANIO, "
                                             "CODALMACEN, EXISTENCIAS) VALUES (") +
                              Anios(fila, anio) + QLatin1Char(')'));
        // The work table: created at start-up, rebuilt by the dump with one
        // notes column per language.
        for (const QString& s : {
                 // The order matters: the first CREATE makes the table that the DROP then removes,
                 // and the second CREATE gives the shape that the INSERT fills. The INSERT writes
                 // into PSNOTAS1 the same Jet "&" expression that PS_IDIOMAS holds as language 3's
                 // notes field. For article 0001 it gives "Mesa / Notas de la mesa"; for 0002,
                 // whose two fields are both null, it gives " / ", since "&" skips a null.
                 QStringLiteral("CREATE TABLE %1 (CODART nvarchar(20))"),
                 QStringLiteral("DROP TABLE %1"),
                 QStringLiteral(
                     "CREATE TABLE %1 (CODART nvarchar(20),PSNOTAS0 NTEXT,PSNOTAS1 NTEXT)"),
                 QStringLiteral("INSERT INTO %1 (CODART,PSNOTAS0,PSNOTAS1) SELECT "
                                "CODARTICULO,NOTAS,DESCRIPCIO2 & ' / ' & "
                                "NOTAS FROM M_ARTIC"),
             })
            conexion_.Execute(s.arg(kTablaArtic));
    }

  public:
    // "%1" this year, "%2" the year before.
    static QString Anios(const char* fila, int anio) {
        // Plain text replacement, not QString::arg, so a row holding only "%1" needs no second
        // value. A number holds no '%', so the first replacement cannot create a "%2". With anio
        // 2030, "'0001', %2, '01', 50" becomes "'0001', 2029, '01', 50".
        return QString::fromLatin1(fila)
            .replace(QLatin1String("%1"), QString::number(anio))
            .replace(QLatin1String("%2"), QString::number(anio - 1));
    }

    // The rows of a recordset as "a,b|c,d", reading the named columns (by
    // name, ignoring case, as the program reads them); Null as <null>.
    static QString Filas(db::Recordset& rs, const QString& columnas) {
        // The names are trimmed when each cell is read, so "A, B" and "A,B" ask for the same
        // columns.
        const QStringList nombres = columnas.split(QLatin1Char(','));
        QStringList filas;
        // The loop reads the recordset to its end, so a second call on the same recordset returns
        // empty text; a recordset with no rows also gives empty text.
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList celdas;
            for (const QString& n : nombres) celdas.append(Texto(rs.Value(n.trimmed())));
            filas.append(celdas.join(QLatin1Char(',')));
        }
        return filas.join(QLatin1Char('|'));
    }

    // Turns one cell into text; Null becomes "<null>" so that it differs from empty text.
    static QString Texto(const QVariant& v) {
        if (v.isNull()) return QStringLiteral("<null>");
        switch (v.metaType().id()) {
            case QMetaType::QDateTime:
                // jet::TextoFecha gives the same date text the program itself writes.
                return jet::TextoFecha(v.toDateTime());
            case QMetaType::Bool:
                // True is written as -1, the value Jet gives a yes/no field that is set.
                return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
            case QMetaType::Double:
                // Fifteen significant digits drop binary noise: 12.5 stays "12.5", 100.0 becomes
                // "100", and 0.1+0.2 becomes "0.3".
                return QString::number(v.toDouble(), 'g', 15);
            default:
                // Integers and text go through QVariant's own conversion.
                return v.toString();
        }
    }

    // Runs sql on the fixture's connection and returns its rows in the form Filas writes; the
    // recordset is released on return.
    QString Consulta(const QString& sql, const QString& columnas) {
        auto rs = conexion_.OpenRecordset(sql);
        return Filas(*rs, columnas);
    }

  private:
    // A script in the program's Jet dialect, run on the template by EjecutaGuionEnEmpresa:
    // True/False, #month/day/year# literals and doubled quotes inside text. ACTIVOWEB varies
    // across "S", "X", lowercase "s", "N" and Null. EMPRESASWEB varies across ",12,", "12" and
    // ",123,", and the last holds 12 only as part of a longer number. OFERTAS mixes # literals,
    // ISO text and a null end date. Voucher "v5" is lowercase, while its delivery line names "V5".
    static constexpr const char* kDatos = R"SQL(
INSERT INTO M_EMPRESA (CODEMPRESA, Descripcion, PS_MODOCONFIGURADOR, PS_PREFIJO, Ps_pvpdef, PS_TABLAARTIC, PS_TABLAFAM,
  CADACTIVOWEB, PSAlmacenes, PSGrupoMarcas, PS_VERSION, PS_IDIOMA)
VALUES ('000012', 'Muebles Ñandú', True, 'ps_', 2, 'M_ARTIC', 'M_FAMILIA', 'S,X', '01,03', '2', 1, 1);
INSERT INTO M_EMPRESA (CODEMPRESA, Descripcion, PS_MODOCONFIGURADOR) VALUES ('000013', 'Otra', False);
INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA, CampoDescripcion, campodescorta, CampoNotas)
VALUES ('000012', 1, 'DESCRIPCION', 'DESCRIPCIO2', 'NOTAS');
INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA, CampoDescripcion, campodescorta, CampoNotas)
VALUES ('000012', 3, 'DESCRIPCIO2', 'DESCRIPCION', 'DESCRIPCIO2 & '' / '' & NOTAS');
INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA, CampoDescripcion) VALUES ('000012', 2, 'DESCRIPCION');
INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA, CampoDescripcion) VALUES ('000013', 1, 'DESCRIPCION');

INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, DESCRIPCIO2, NOTAS, TIPOARTIC, ACTIVOWEB, EMPRESASWEB,
  FAVORITO, CODIVA, CODGRUPO, CODPROVHAB, PVP1, PVP2, KILOS, FAMALTERNATIVAS, FECHAMODIFICACION)
VALUES ('0001', 'ALT1', 'Mesa de pino', 'Mesa', 'Notas de la mesa', NULL, 'S', NULL, True, 21, '001', '00007', 100, 90,
  12.5, '01,02', #05/01/2019#);
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, DESCRIPCIO2, TIPOARTIC, ACTIVOWEB, EMPRESASWEB, CODIVA,
  CODGRUPO, PVP1, PVP2)
VALUES ('0002', 'ALT2', 'Silla ''Ñandú''', NULL, 'NO', 'N', ',3,12,', 21, '002', 40.5, 38);
INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, TIPOARTIC, ACTIVOWEB, CODGRUPO, PVP1)
VALUES ('00025', 'Banco', NULL, 'X', '001', 25);
INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, TIPOARTIC, ACTIVOWEB, PVP1) VALUES ('0003', 'Armario viejo', 'OB', 'S', 300);
INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, EMPRESASWEB, PVP1) VALUES ('0004', 'Estante', 'N', '12', 15);
INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1) VALUES ('0005', 'Cómoda', 's', 210);
INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, EMPRESASWEB) VALUES ('0006', 'Lámpara', NULL, ',123,');

INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NOTAS, NIVEL, ACTIVOWEB, EMPRESASWEB, FOTO) VALUES ('0', 'Muebles', NULL, '0', 'S', NULL, 'c:\fotos\muebles.jpg');
INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('00', 'Mesas', '1', 'S');
INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB, EMPRESASWEB) VALUES ('000', 'Mesas antiguas', '2', 'N', ',13,');
INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB, EMPRESASWEB) VALUES ('01', 'Sillas', '1', 'N', ',12,');
INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('1', 'Jardín', '0', 'N');

INSERT INTO M_GRUPART (CODGRUPO, Descripcion, PARTICIPA) VALUES ('001', 'Marca Roble', 2);
INSERT INTO M_GRUPART (CODGRUPO, Descripcion, PARTICIPA) VALUES ('002', 'Marca Haya', 2);
INSERT INTO M_GRUPART (CODGRUPO, Descripcion, PARTICIPA) VALUES ('003', 'Salón', 1);
INSERT INTO M_PROVE (CodProveedor, Descripcion) VALUES ('00007', 'Maderas del Norte');

INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION, OBLIGATORIO) VALUES ('COL', 'Color', True);
INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION, OBLIGATORIO) VALUES ('TAL', 'Talla', False);
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '001', 'Rojo');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '002', 'Azul');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '003', 'ámbar');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('TAL', '001', 'S');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('TAL', '002', 'M');

INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO) VALUES ('0001', 'COL', 'Color', 'L');
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO) VALUES ('0001', 'TAL', 'Talla', 'L');
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO) VALUES ('0002', 'COL', 'Color', 'L');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, PESO, FOTO)
VALUES ('0001', 'COL', '001', 1, 1, 6, 5, 0.5, 'c:\fotos\rojo.jpg');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, PESO)
VALUES ('0001', 'COL', '002', 2, 2, 6, NULL, 0);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, PESO)
VALUES ('0001', 'TAL', '002', 3, 2, 2, 2, 0.25);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, PESO)
VALUES ('0001', 'TAL', '001', 4, 1, 1, 1, 0);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, PESO)
VALUES ('0002', 'COL', '002', 5, 1, 3, 3, 0);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, PESO)
VALUES ('0002', 'COL', '003', 6, 0, 4, 4, 0);

INSERT INTO CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPOVALOR) VALUES ('0005', 'COL', 'Color', 'LISTA');
INSERT INTO CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, PVP1, PVP2, PVP3, PVP4, PVP5, LINK)
VALUES ('0005', 'COL', '001', 10, 1, 1, 2, 3, 4, 5, 'c:\fotos\c.jpg');
INSERT INTO CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, PVP1) VALUES ('0005', 'TAL', '001', 11, 1, 9);
INSERT INTO CONF_COMPONENTES (CODARTICULO, CODCATEGORIA, VALOR, ID) VALUES ('0001', 'COL', '001', 1);
INSERT INTO CONF_COMPONENTES (CODARTICULO, CODCATEGORIA, VALOR, ID) VALUES ('0001', 'COL', '001', 2);
INSERT INTO CONF_OPERACIONES (CODARTICULO, CODCATEGORIA, VALOR) VALUES ('0001', 'COL', '001');
INSERT INTO REL_ART_OPC (CODARTICULO, CODCATEGORIA, CODOPCIONAL) VALUES ('0001', 'COL', '001');
INSERT INTO REL_ART_OPC (CODARTICULO, CODCATEGORIA, CODOPCIONAL) VALUES ('0001', 'COL', '002');

INSERT INTO CONFCAD (CODARTICULO, ID, CADENA) VALUES ('0001', '1', '[COL:001][TAL:002]');
INSERT INTO CONFCAD (CODARTICULO, ID, CADENA) VALUES ('0001', '2', '[COL:002][TAL:001]');
INSERT INTO CONFCAD (CODARTICULO, ID, CADENA) VALUES ('0001', '3', '[COL:002][TAL:002]');

INSERT INTO OFERTAS (CODARTICULO, IDCONF, DTOCOM1, DTOCOM2, pvpdef, PRECIO, tarifaoprov, fechadesde, fechahasta)
VALUES ('0001', '0', 10, 5, 2, NULL, 1, #01/01/2019#, #12/31/2019#);
INSERT INTO OFERTAS (CODARTICULO, IDCONF, DTOCOM1, pvpdef, PRECIO, tarifaoprov, fechadesde, fechahasta)
VALUES ('0001', '0', 0, 1, 80, 2, '2019-06-01', NULL);
INSERT INTO OFERTAS (CODARTICULO, IDCONF, DTOCOM1, fechadesde) VALUES ('0001', '1', 50, #01/01/2019#);
INSERT INTO OFERTAS (CODARTICULO, IDCONF, DTOCOM1, fechadesde) VALUES ('0002', '0', 20, #01/01/2019#);

INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, DESCRIPCION) VALUES ('AR', 'W', '0001', 'c:\docs\manual.pdf', 'Manual');
INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, DESCRIPCION) VALUES ('AR', 'I', '0001', 'c:\docs\interno.pdf', 'Interno');
INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, DESCRIPCION) VALUES ('CL', 'W', '0001', 'c:\docs\cliente.pdf', 'Cliente');
INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, DESCRIPCION) VALUES ('AR', 'W', '0001', 'c:\docs\montaje.pdf', 'Montaje');

INSERT INTO VALESDTO (CodVale, Descripcion, ESTADO, CODCLIENTE, CODARTICULOVALE, TIPODTO, Valor, fechadesde, fechahasta, nusos)
VALUES ('V1', 'Diez por ciento', '1', NULL, 'VALE', 'D', 10, #01/01/2019#, #12/31/2030#, 1);
INSERT INTO VALESDTO (CodVale, ESTADO, CODARTICULOVALE, TIPODTO, Valor) VALUES ('V2', '1', 'VALE', 'I', 5);
INSERT INTO VALESDTO (CodVale, ESTADO, CODCLIENTE, CODARTICULOVALE, TIPODTO, Valor) VALUES ('V3', '1', '00001', 'VALE', 'I', 5);
INSERT INTO VALESDTO (CodVale, ESTADO, CODARTICULOVALE, TIPODTO, Valor) VALUES ('V4', '2', 'VALE', 'I', 5);
INSERT INTO VALESDTO (CodVale, ESTADO, CODARTICULOVALE, TIPODTO, Valor) VALUES ('v5', '1', 'VALE', 'I', 5);
INSERT INTO VALESDTO (CodVale, ESTADO, CODARTICULOVALE, TIPODTO, Valor) VALUES ('V6', '1', 'VALE2', 'D', 15);
INSERT INTO D_ALBCLI (SERIE, NUMALBARAN, LINEA, CODARTICULO, NSERIE, UNIDADES) VALUES ('A', 1, 1, 'VALE', 'V2', 1);
INSERT INTO D_ALBCLI (SERIE, NUMALBARAN, LINEA, CODARTICULO, NSERIE, UNIDADES) VALUES ('A', 2, 1, 'VALE', 'V5', 1);
INSERT INTO D_ALBCLI (SERIE, NUMALBARAN, LINEA, CODARTICULO, NSERIE, UNIDADES) VALUES ('A', 3, 1, 'VALE', 'V6', 1);

INSERT INTO USUARIOS (CODIGO, NOMBRE, EMPRESA, CODTARIFA, LOGIN, PASSWORD, EMAIL) VALUES ('00001', 'Ana Pérez', 'Muebles', '1', 'ana', 'x', 'ana@ejemplo.es');
INSERT INTO USUARIOS (CODIGO, NOMBRE, EMPRESA, CODTARIFA, EMAIL) VALUES ('00002', 'Óscar Ruiz', NULL, '2', 'oscar@ejemplo.es');
INSERT INTO USUARIOS (CODIGO, NOMBRE, EMPRESA, CODTARIFA) VALUES ('00010', 'ana belén', 'Sillas', '1');
)SQL";

    // Declared first, so it is built before the constructor body uses its path and destroyed after
    // the other members.
    QTemporaryDir carpeta_;
    QString fichero_;
    // Declared last, so it is destroyed before carpeta_ deletes the folder that holds its file.
    db::Connection conexion_;
};
