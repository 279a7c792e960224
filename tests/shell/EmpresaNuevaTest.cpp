// A company of one's own, as a new user makes it: the company tool on an
// empty data folder, then the program installed by "cmake --install" into a
// prefix of its own, run against a test shop.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "ApoyoShell.h"
#include "platform/db/Database.h"
#include "support/Servidores.h"
#include "tools/EmpresaERP.h"

#ifndef VEK_BUILD_DIR
#define VEK_BUILD_DIR ""
#endif
#ifndef VEK_CMAKE
#define VEK_CMAKE "cmake"
#endif

namespace {

struct Resultado {
    int estado = -1;
    QString salida, error;
};

Resultado Lanza(const QString& programa, const QStringList& argumentos,
                const QString& carpeta = QString(), const QMap<QString, QString>& variables = {},
                int segundos = 120) {
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PATH_CONNECT"})
        entorno.remove(QString::fromLatin1(v));
    for (auto v = variables.begin(); v != variables.end(); ++v) entorno.insert(v.key(), v.value());
    p.setProcessEnvironment(entorno);
    if (!carpeta.isEmpty()) p.setWorkingDirectory(carpeta);
    p.start(programa, argumentos);
    Resultado r;
    if (!p.waitForFinished(segundos * 1000)) {
        p.kill();
        p.waitForFinished();
        r.error = QStringLiteral("(did not end)");
        return r;
    }
    r.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.salida = QString::fromUtf8(p.readAllStandardOutput());
    r.error = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// One value of an ERP file read through the program's own database layer.
QVariant Valor(const QString& fichero, const QString& sql) {
    db::Connection c;
    c.Open(db::JetConnectionString(fichero));
    const db::RecordsetPtr rs = c.OpenRecordset(sql);
    if (!rs || rs->Eof()) return QVariant();
    return rs->Value(0);
}

QByteArray Bytes(const QString& fichero) {
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class HerramientaEmpresa : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(datos_.isValid());
        herramienta_ = QCoreApplication::applicationDirPath() + QStringLiteral("/../vek_empresa");
        ASSERT_TRUE(QFileInfo(herramienta_).isExecutable())
            << "vek_empresa is built next to tests/: " << herramienta_.toStdString();
    }
    Resultado Herramienta(const QStringList& argumentos) { return Lanza(herramienta_, argumentos); }
    QString Datos() const { return datos_.path() + QStringLiteral("/datos"); }
    // A script file holding `texto` (the same file each time).
    QString Guion(const char* texto) {
        const QString ruta = datos_.path() + QStringLiteral("/guion.sql");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        return ruta;
    }

    QTemporaryDir datos_;
    QString herramienta_;
};

TEST_F(HerramientaEmpresa, CreaEmpresasAnadeParametrosYEjecutaSqlConLasReglasDelPrograma) {
    // From nothing: the folder, the company list and the company database.
    Resultado r = Herramienta({"crea", Datos(), "000001", "Ferretería Uno"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    const QString lista = Datos() + QStringLiteral("/BDLOCAL.mdb");
    const QString empresa = Datos() + QStringLiteral("/BD000001.mdb");
    ASSERT_TRUE(QFileInfo::exists(lista));
    ASSERT_TRUE(QFileInfo::exists(empresa));
    EXPECT_EQ(Valor(lista, "SELECT Descripcion FROM m_empresa WHERE CODEMPRESA='000001'"),
              QVariant(QStringLiteral("Ferretería Uno")));
    // A second company joins the same list.
    r = Herramienta({"crea", Datos(), "000002", "Dos"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_EQ(Valor(lista, "SELECT COUNT(*) FROM m_empresa").toInt(), 2);

    // Refused, and nothing changes: an existing company, a code that is not
    // six characters or could name another file.
    const QByteArray antesLista = Bytes(lista), antesEmpresa = Bytes(empresa);
    struct Rechazo {
        QStringList argumentos;
        int estado;
        const char* motivo;
    };
    const std::vector<Rechazo> rechazos = {
        {{"crea", Datos(), "000001", "Otra"}, 1, "ya existe"},
        {{"crea", Datos(), "00001", "Cinco"}, 2, "no tiene seis caracteres"},
        {{"crea", Datos(), "0000001", "Siete"}, 2, "no tiene seis caracteres"},
        {{"crea", Datos(), "../001", "Fuera"}, 2, "no puede nombrar un fichero"},
        // A run reads the code as the company's number: a company it could
        // not synchronise is not made.
        {{"crea", Datos(), "00;001", "Punto y coma"},
         2,
         "el código de empresa «00;001» no es un número de seis cifras"},
        {{"crea", Datos(), "AB0001", "Letras"},
         2,
         "el código de empresa «AB0001» no es un número de seis cifras"},
        {{"crea", Datos(), "040000", "Fuera de rango"}, 2, "de 000000 a 032767"},
        {{"parametros", Datos(), "1", "Server_Bd=x"}, 2, "no tiene seis caracteres"},
        {{"sql", Datos(), "0001", "-e", "DELETE FROM M_ARTIC"}, 2, "no tiene seis caracteres"},
        {{"parametros", Datos(), "000003"}, 1, "no existe"},
        {{"parametros", Datos(), "000001", "sin-igual"}, 2, "no es COLUMNA=VALOR"},
        // A name that is not a column of M_EMPRESA is named, not sent to the
        // database: a typing error, and a name that would be SQL.
        {{"parametros", Datos(), "000001", "Server_Bd=x", "Sevrer_Ftp=y"},
         1,
         "«Sevrer_Ftp» no es una columna de M_EMPRESA"},
        {{"parametros", Datos(), "000001", "Server_Bd) SELECT 1 --=x"},
         1,
         "«Server_Bd) SELECT 1 --» no es una columna de M_EMPRESA"},
        {{"borra", Datos(), "000001"}, 2, "uso:"},
    };
    for (const Rechazo& c : rechazos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        r = Herramienta(c.argumentos);
        EXPECT_EQ(r.estado, c.estado) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.motivo))) << r.error.toStdString();
    }
    EXPECT_EQ(Bytes(lista), antesLista);
    EXPECT_EQ(Bytes(empresa), antesEmpresa);
    for (const char* codigo : {"00001", "00;001", "AB0001", "040000"})
        EXPECT_FALSE(QFileInfo::exists(Datos() + QStringLiteral("/BD%1.mdb").arg(codigo)))
            << codigo;

    // The parameter row: the program's defaults, the values given, the
    // description of the list, and the default language's row.
    r = Herramienta({"parametros", Datos(), "000001", "Server_Bd=tienda.example.com", "User_Bd=web",
                     "Pass_Bd=cl'ave", "Nombre_Bd=prestashop", "PS_VERSION=0",
                     "PS_MODOCONFIGURADOR=false"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_EQ(Valor(empresa, "SELECT Descripcion FROM M_EMPRESA WHERE CODEMPRESA='000001'"),
              QVariant(QStringLiteral("Ferretería Uno")));
    EXPECT_EQ(Valor(empresa, "SELECT Pass_Bd FROM M_EMPRESA").toString(), QStringLiteral("cl'ave"));
    EXPECT_EQ(Valor(empresa, "SELECT PS_VERSION FROM M_EMPRESA").toInt(), 0);
    EXPECT_EQ(Valor(empresa, "SELECT PS_TABLAARTIC FROM M_EMPRESA").toString(),
              QStringLiteral("M_ARTIC"));
    EXPECT_EQ(Valor(empresa, "SELECT CampoDescripcion FROM PS_IDIOMAS WHERE IDIOMA=1").toString(),
              QStringLiteral("DESCRIPCION"));
    // A second time is refused: the row is changed on the parameters screen.
    r = Herramienta({"parametros", Datos(), "000001", "Server_Bd=otro"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.error.contains(QStringLiteral("ya tiene su fila en M_EMPRESA")))
        << r.error.toStdString();
    EXPECT_EQ(Valor(empresa, "SELECT Server_Bd FROM M_EMPRESA").toString(),
              QStringLiteral("tienda.example.com"));

    // One statement, then a file, through the program's collation (a plain
    // sqlite3 refuses these tables: "no such collation sequence: VEK_JET").
    r = Herramienta({"sql", Datos(), "000001", "-e",
                     "INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('01', "
                     "'Ferretería', '0', 'S')"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    r = Herramienta(
        {"sql", Datos(), "000001",
         Guion("-- two articles\n"
               "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1)\n"
               "VALUES ('01001', 'Martillo; mango de fresno', 'S', 12.5);\n"
               "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1) VALUES ('01002', "
               "'Alicates', 'S', 7);\n"
               "UPDATE M_ARTIC SET PVP1 = 8 WHERE CODARTICULO = '01002';\n")});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("3 sentencias"))) << r.salida.toStdString();
    // Jet compares text ignoring case: the program's rule, not SQLite's.
    EXPECT_EQ(Valor(empresa, "SELECT PVP1 FROM M_ARTIC WHERE CODARTICULO='01002'").toDouble(), 8);
    EXPECT_EQ(
        Valor(empresa, "SELECT COUNT(*) FROM M_FAMILIA WHERE DESCRIPCION='FERRETERÍA'").toInt(), 1);

    // A script whose second statement fails changes nothing.
    r = Herramienta(
        {"sql", Datos(), "000001",
         Guion("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION) VALUES ('01003', 'Llave');\n"
               "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION) VALUES ('01001', 'Repetido');\n")});
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.error.contains(QStringLiteral("no se ha cambiado nada")))
        << r.error.toStdString();
    EXPECT_EQ(Valor(empresa, "SELECT COUNT(*) FROM M_ARTIC").toInt(), 2);
}

// "sql" shows what each statement gave, once the script ran whole: a SELECT
// its column names and rows, tab-separated; an INSERT, UPDATE or DELETE how
// many rows it changed. A person looks into a company with it.
TEST_F(HerramientaEmpresa, SqlMuestraLasFilasDeUnaConsultaYLasFilasCambiadas) {
    ASSERT_EQ(Herramienta({"crea", Datos(), "000001", "Uno"}).estado, 0);
    Resultado r = Herramienta(
        {"sql", Datos(), "000001",
         Guion("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1) VALUES ('01001', "
               "'Martillo', 'S', 12.5);\n"
               "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1, FECHAMODIFICACION) "
               "VALUES ('01002', 'Llave\tinglesa', 'N', 7, #2024-01-15#);\n"
               "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION) VALUES ('01003', 'Ñandú');\n"
               "UPDATE M_ARTIC SET PVP1 = PVP1 + 1 WHERE CODARTICULO < '01003';\n"
               "DELETE FROM M_ARTIC WHERE CODARTICULO = 'nada';\n"
               "SELECT CODARTICULO, DESCRIPCION, PVP1, FECHAMODIFICACION FROM M_ARTIC ORDER BY "
               "CODARTICULO;\n")});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_EQ(
        r.salida.split(u'\n'),
        QStringList({"1 fila cambiada", "1 fila cambiada", "1 fila cambiada", "2 filas cambiadas",
                     "0 filas cambiadas", "CODARTICULO\tDESCRIPCION\tPVP1\tFECHAMODIFICACION",
                     "01001\tMartillo\t13.5\t", "01002\tLlave\\tinglesa\t8\t2024-01-15",
                     QStringLiteral("01003\tÑandú\t\t"),
                     "6 sentencias ejecutadas en la empresa 000001", ""}))
        << r.salida.toStdString();

    // One statement: the count the program's comparison gives (case aside),
    // with no row at all the header alone.
    const std::vector<std::pair<const char*, QStringList>> casos = {
        {"SELECT COUNT(*) AS N FROM M_ARTIC WHERE ACTIVOWEB = 's'", {"N", "1"}},
        {"SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO = 'X'", {"CODARTICULO"}},
    };
    for (const auto& [sql, filas] : casos) {
        SCOPED_TRACE(sql);
        r = Herramienta({"sql", Datos(), "000001", "-e", sql});
        ASSERT_EQ(r.estado, 0) << r.error.toStdString();
        EXPECT_EQ(r.salida.split(u'\n'),
                  filas + QStringList({"1 sentencias ejecutadas en la empresa 000001", ""}))
            << r.salida.toStdString();
    }

    // A script that fails shows nothing of what it would have shown.
    r = Herramienta({"sql", Datos(), "000001", "-e", "SELECT NOEXISTE FROM M_ARTIC"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.salida, QString());
}

// The whole way of a new user: "cmake --install" into an empty prefix, the
// installed tool makes the company in an empty data folder, gives it its
// parameters for a test shop and loads the demo's rows; the installed
// nightly job runs the installed program, in an empty work folder holding
// only the installed PHPSHOP: it publishes the company with status 0, writes
// nothing for the scheduler to mail and ends the day's log with its closing
// line.
TEST(InstalacionNueva, LaHerramientaYElProgramaInstaladosPublicanUnaEmpresaNueva) {
    REQUIERE_SERVIDORES();
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString prefijo = raiz.filePath(QStringLiteral("prefijo"));
    Resultado r = Lanza(QStringLiteral(VEK_CMAKE),
                        {"--install", QStringLiteral(VEK_BUILD_DIR), "--prefix", prefijo});
    ASSERT_EQ(r.estado, 0) << r.salida.toStdString() << r.error.toStdString();
    for (const char* f :
         {"bin/veklumar", "bin/vek_empresa", "bin/vek_noche", "share/veklumar/PHPSHOP/ejecuta.php",
          "share/veklumar/esquema_erp.sql", "share/veklumar/demo/empresa_demo.sql",
          "share/doc/veklumar/company.md", "share/doc/veklumar/unattended.md"})
        EXPECT_TRUE(QFileInfo::exists(prefijo + u'/' + QString::fromLatin1(f))) << f;
    // Every page README's install table names, each with its own text: two
    // pages of one name would leave only the one installed last.
    const struct {
        const char* instalada;
        const char* fuente;
    } paginas[] = {
        {"README.md", "README.md"},
        {"data.md", "data/README.md"},
        {"company.md", "docs/company.md"},
        {"unattended.md", "docs/unattended.md"},
        {"behaviour.md", "docs/behaviour.md"},
    };
    QFile leeme(QStringLiteral(VEK_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(leeme.open(QIODevice::ReadOnly));
    QString fila;  // README's install table row of the documentation folder
    for (const QString& l : QString::fromUtf8(leeme.readAll()).split('\n'))
        if (l.startsWith(QStringLiteral("| `share/doc/veklumar/`"))) fila = l;
    for (const auto& p : paginas) {
        SCOPED_TRACE(p.instalada);
        EXPECT_TRUE(fila.contains('`' + QLatin1String(p.instalada) + '`')) << fila.toStdString();
        QFile instalada(prefijo + QStringLiteral("/share/doc/veklumar/") +
                        QLatin1String(p.instalada));
        QFile fuente(QStringLiteral(VEK_SOURCE_DIR "/") + QLatin1String(p.fuente));
        ASSERT_TRUE(instalada.open(QIODevice::ReadOnly)) << "not installed";
        ASSERT_TRUE(fuente.open(QIODevice::ReadOnly));
        EXPECT_TRUE(instalada.readAll() == fuente.readAll()) << "it holds another page's text";
    }

    TiendaPrueba tienda(1);
    const ServidoresPrueba& s = ServidoresPrueba::entorno();
    const QString herramienta = prefijo + QStringLiteral("/bin/vek_empresa");
    const QString datos = raiz.filePath(QStringLiteral("datos"));
    r = Lanza(herramienta, {"crea", datos, "000001", "Suministros Demo"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    r = Lanza(herramienta,
              {"parametros", datos, "000001", "Server_Bd=127.0.0.1",
               "Puerto_Bd=" + QString::number(s.mysqlPuerto), "Nombre_Bd=" + tienda.baseDatos(),
               "User_Bd=" + s.mysqlUsuario, "Pass_Bd=" + s.mysqlClave, "Server_Ftp=127.0.0.1",
               "Puerto_Ftp=" + QString::number(s.ftpPuerto), "User_Ftp=" + s.ftpUsuario,
               "Pass_Ftp=" + s.ftpClave, "Carpeta_tienda=" + tienda.carpetaFtp(),
               "WWW=" + tienda.direccionWeb(), "CAMPOFAMALT=FAMALTERNATIVAS", "PSAlmacenes=01,02",
               "PSGrupoMarcas=1"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    r = Lanza(herramienta, {"sql", datos, "000001",
                            prefijo + QStringLiteral("/share/veklumar/demo/empresa_demo.sql")});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();

    // An empty work folder with the installed scripts only: no HISTORICOWEB.
    const QString trabajo = raiz.filePath(QStringLiteral("trabajo"));
    ASSERT_TRUE(QDir().mkpath(trabajo + QStringLiteral("/PHPSHOP")));
    QDirIterator it(prefijo + QStringLiteral("/share/veklumar/PHPSHOP"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        ASSERT_TRUE(
            QFile::copy(it.filePath(), trabajo + QStringLiteral("/PHPSHOP/") + it.fileName()));
    }
    r = Lanza(prefijo + QStringLiteral("/bin/vek_noche"), {"000001", trabajo}, QString(),
              {{"PATH_CONNECT", datos}, {"VEK_SEGUNDOS_ESPERA_REMOTA", "0"}}, 600);
    EXPECT_EQ(r.estado, 0) << r.salida.toStdString() << r.error.toStdString();
    EXPECT_EQ(r.salida + r.error, QString()) << "a clean night writes nothing to mail";
    EXPECT_GE(CuentaFilas(tienda.baseDatos(), QStringLiteral("ps_product")), 4);
    const QStringList log = LineasLogDelDia(trabajo);
    ASSERT_FALSE(log.isEmpty()) << "no day's log";
    EXPECT_TRUE(
        log.last().endsWith(QStringLiteral("FIN DE LA EJECUCIÓN: empresa 000001, /PRESTASHOP, "
                                           "estado 0 (terminada), 0 fallos anotados")))
        << log.join(u'\n').toStdString();
}

}  // namespace
