/*
 * Helpers for the shell tests. They build the ERP's company list and company files as SQLite
 * databases through Qt SQL, and each operation opens its own uniquely named connection and then
 * removes it. EntornoShell::SetUp points the program at temporary data and working folders,
 * answers message boxes with their default, turns program exit into a FinPrograma exception, and
 * installs a window factory. That factory makes every window the main window opens a
 * VentanaSuplente, which logs its mode into `abiertas`. TearDown undoes the connection, the
 * factory, the variable and the working folder, and EstadoFin turns an exit into its status code.
 */
#include "ApoyoShell.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "support/Apoyo.h"
#include "sync/RegistroVolcado.h"

namespace {

// One statement list on a SQLite file through its own short-lived connection.
void EnFichero(const QString& fichero, const std::function<void(QSqlDatabase&)>& trabajo) {
    // A fresh UUID as the connection name keeps this connection apart from every other registered
    // QSqlDatabase.
    const QString nombre = QUuid::createUuid().toString();
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        bd.setDatabaseName(fichero);
        if (!bd.open()) throw std::runtime_error(bd.lastError().text().toStdString());
        trabajo(bd);
        bd.close();
    }
    // The inner scope destroys `bd` before removeDatabase. Removing a connection while a
    // QSqlDatabase handle to it still exists makes Qt warn that the connection is still in use.
    QSqlDatabase::removeDatabase(nombre);
}

// Prepares `sql`, binds `valores` positionally in order, and executes. Any failure throws
// std::runtime_error carrying the statement and the driver's message.
void Ejecuta(QSqlDatabase& bd, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(bd);
    if (!q.prepare(sql))
        throw std::runtime_error((sql + u' ' + q.lastError().text()).toStdString());
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) throw std::runtime_error((sql + u' ' + q.lastError().text()).toStdString());
}

// M_EMPRESA as the ERP declares it (the columns the parameter set reads).
const char* const kEsquemaEmpresa =
    "CREATE TABLE M_EMPRESA (CODEMPRESA VARCHAR(6), DESCRIPCION VARCHAR(50), PS_MODOCONFIGURADOR "
    "YESNO, "
    "USER_BD VARCHAR(50), PASS_BD VARCHAR(50), PUERTO_BD VARCHAR(5), NOMBRE_BD VARCHAR(50), "
    "SERVER_BD VARCHAR(50), USER_FTP VARCHAR(50), PASS_FTP VARCHAR(50), PUERTO_FTP VARCHAR(5), "
    "SERVER_FTP VARCHAR(50), PS_PREFIJO VARCHAR(50), PS_INDICES1 VARCHAR(255), PS_INDICES2 "
    "VARCHAR(255), "
    "CARPETA_TIENDA VARCHAR(255), WWW VARCHAR(255), PS_SUFIJOFOTO VARCHAR(40), PS_PVPDEF SMALLINT, "
    "PS_TABLAARTIC VARCHAR(50), PS_TABLAFAM VARCHAR(50), CADACTIVOWEB VARCHAR(40), CAMPOFAMALT "
    "VARCHAR(40), "
    "PS_PESO LONGTEXT, PS_CANTMINIMA LONGTEXT, PSALMACENES VARCHAR(40), PSGRUPOMARCAS VARCHAR(2), "
    "PS_VERSION SMALLINT, PS_IDIOMA SMALLINT, PS_PROVREFERENCIA VARCHAR(5))";

// PS_IDIOMAS holds one row per language, keyed by the company code and IDIOMA.
const char* const kEsquemaIdiomas =
    "CREATE TABLE PS_IDIOMAS (CODEMPRESA VARCHAR(6), IDIOMA SMALLINT, CAMPODESCRIPCION "
    "VARCHAR(255), "
    "CAMPODESCORTA VARCHAR(255), CAMPONOTAS VARCHAR(255), CAMPOFAMDESCRIPCION VARCHAR(255), "
    "CAMPOFAMNOTAS VARCHAR(255), TAG VARCHAR(255), KEYWORDS VARCHAR(255), KEYWORDS_FAM "
    "VARCHAR(255), "
    "METATITULO_ART VARCHAR(255), METADESCRIPCION_ART VARCHAR(255), METATITULO_FAM VARCHAR(255), "
    "METADESCRIPCION_FAM VARCHAR(255))";

// Gives the object name of each window. "?" is reached only for a value outside the three
// enumerators.
const char* NombreVentana(Ventana v) {
    switch (v) {
        case Ventana::Sincronizar:
            return "FrmSincronizar";
        case Ventana::GenerarXML:
            return "FrmGenerarXMLsolostock";
        case Ventana::Configurador:
            return "FrmConsPSArtConfigurador";
    }
    return "?";
}

// Stands in for a window the main window opens: records the mode word it was
// activated with and closes itself.
class VentanaSuplente : public ui::Formulario {
  public:
    // The window keeps references to the fixture's log and hook, so both must outlive it. The hook
    // is read at activation time, so a test may set it after the factory is installed.
    VentanaSuplente(Ventana ventana, QVector<VentanaAbierta>& registro,
                    std::function<void()>& alActivar)
        : ventana_(ventana), registro_(registro), alActivar_(alActivar) {
        setObjectName(QString::fromLatin1(NombreVentana(ventana)));
    }

  protected:
    // The window's Tag is logged before the hook runs, so the hook can already see this activation
    // in the log.
    void Activate() override {
        registro_.append({ventana_, Tag()});
        if (alActivar_) alActivar_();
        Cierra();
    }

  private:
    Ventana ventana_;
    QVector<VentanaAbierta>& registro_;
    std::function<void()>& alActivar_;
};

}  // namespace

// GoogleTest calls this to print a VentanaAbierta in failure messages, for example FrmSincronizar
// "X".
void PrintTo(const VentanaAbierta& v, std::ostream* os) {
    *os << NombreVentana(v.ventana) << " \"" << v.modo.toStdString() << '"';
}

// One M_EMPRESA row that the parameter set accepts. CODEMPRESA is absent because CreaEmpresa adds
// it, and columns left unset are null QVariants.
QMap<QString, QVariant> ParametrosValidos() {
    return {
        {"PS_MODOCONFIGURADOR", 0},
        {"USER_BD", "tienda"},
        {"PASS_BD", "s3creta"},
        {"PUERTO_BD", "3307"},
        {"NOMBRE_BD", "prestashop"},
        {"SERVER_BD", "127.0.0.1"},
        {"USER_FTP", "ftpuser"},
        {"PASS_FTP", "ftpclave"},
        {"PUERTO_FTP", "2121"},
        {"SERVER_FTP", "ftp.example.com"},
        {"PS_PREFIJO", "ps_"},
        {"PS_INDICES1", QVariant()},
        {"PS_INDICES2", QVariant()},
        {"CARPETA_TIENDA", "tienda"},
        {"WWW", "http://tienda.example.com"},
        {"PS_SUFIJOFOTO", QVariant()},
        {"PS_PVPDEF", QVariant()},
        {"PS_TABLAARTIC", QVariant()},
        {"PS_TABLAFAM", QVariant()},
        {"CADACTIVOWEB", QVariant()},
        {"CAMPOFAMALT", QVariant()},
        {"PS_PESO", QVariant()},
        {"PS_CANTMINIMA", QVariant()},
        {"PSALMACENES", QVariant()},
        {"PSGRUPOMARCAS", QVariant()},
        {"PS_VERSION", QVariant()},
        {"PS_IDIOMA", QVariant()},
    };
}

// Writes BDLOCAL.mdb in `carpeta`. A null description is stored as NULL, while an empty but
// non-null one is stored as ''.
void CreaListaEmpresas(const QString& carpeta, const QVector<FilaLista>& filas) {
    EnFichero(carpeta + QStringLiteral("/BDLOCAL.mdb"), [&](QSqlDatabase& bd) {
        Ejecuta(bd, QStringLiteral(
                        "CREATE TABLE m_empresa (codempresa VARCHAR(6), Descripcion VARCHAR(50))"));
        for (const FilaLista& f : filas)
            Ejecuta(bd, QStringLiteral("INSERT INTO m_empresa VALUES (?, ?)"),
                    {f.codigo, f.descripcion.isNull() ? QVariant() : QVariant(f.descripcion)});
    });
}

// With `parametros` null, M_EMPRESA stays empty. Otherwise the columns follow the QMap's key
// order, with one '?' each. For example, {A:1, B:2} becomes INSERT INTO M_EMPRESA (CODEMPRESA,A,B)
// VALUES (?,?,?).
void CreaEmpresa(const QString& carpeta, const QString& codigo,
                 const QMap<QString, QVariant>* parametros, const QVector<FilaIdioma>& idiomas) {
    EnFichero(
        carpeta + QStringLiteral("/BD") + codigo + QStringLiteral(".mdb"), [&](QSqlDatabase& bd) {
            Ejecuta(bd, QString::fromLatin1(kEsquemaEmpresa));
            Ejecuta(bd, QString::fromLatin1(kEsquemaIdiomas));
            if (parametros) {
                QStringList columnas{QStringLiteral("CODEMPRESA")}, marcas{QStringLiteral("?")};
                QVariantList valores{codigo};
                for (auto it = parametros->cbegin(); it != parametros->cend(); ++it) {
                    columnas << it.key();
                    marcas << QStringLiteral("?");
                    valores << it.value();
                }
                Ejecuta(bd,
                        QStringLiteral("INSERT INTO M_EMPRESA (%1) VALUES (%2)")
                            .arg(columnas.join(u','), marcas.join(u',')),
                        valores);
            }
            // Each FilaIdioma adds one PS_IDIOMAS row, and its map keys supply the extra columns.
            for (const FilaIdioma& f : idiomas) {
                QStringList columnas{QStringLiteral("CODEMPRESA"), QStringLiteral("IDIOMA")};
                QStringList marcas{QStringLiteral("?"), QStringLiteral("?")};
                QVariantList valores{codigo, f.idioma};
                for (auto it = f.campos.cbegin(); it != f.campos.cend(); ++it) {
                    columnas << it.key();
                    marcas << QStringLiteral("?");
                    valores << it.value();
                }
                Ejecuta(bd,
                        QStringLiteral("INSERT INTO PS_IDIOMAS (%1) VALUES (%2)")
                            .arg(columnas.join(u','), marcas.join(u',')),
                        valores);
            }
        });
}

void EjecutaEnFichero(const QString& fichero, const QString& sql, const QVariantList& valores) {
    EnFichero(fichero, [&](QSqlDatabase& bd) { Ejecuta(bd, sql, valores); });
}

// The whole list runs inside one transaction that is committed at the end.
void EjecutaEnFichero(const QString& fichero, const QStringList& sentencias) {
    EnFichero(fichero, [&](QSqlDatabase& bd) {
        bd.transaction();
        for (const QString& s : sentencias) Ejecuta(bd, s);
        bd.commit();
    });
}

// Lists the tables whose name begins with WVEKLUMAR_ARTIC. In SQLite's LIKE, ASCII letters match
// in either case and '_' matches any single character.
QStringList TablasTrabajo(const QString& fichero) {
    QStringList tablas;
    EnFichero(fichero, [&](QSqlDatabase& bd) {
        QSqlQuery q(bd);
        q.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'WVEKLUMAR_ARTIC%'"));
        while (q.next()) tablas << q.value(0).toString();
    });
    return tablas;
}

void EntornoShell::SetUp() {
    // Both temporary folders must exist before anything points at them.
    ASSERT_TRUE(datos_.isValid());
    ASSERT_TRUE(trabajo_.isValid());
    // The previous working folder is saved before it is changed, so TearDown can return to it.
    directorioPrevio_ = QDir::currentPath();
    QDir::setCurrent(trabajo_.path());
    // A working folder as the program needs it: the shop-side scripts in PHPSHOP.
    ASSERT_TRUE(CopiaScriptsTienda(trabajo_.path()));
    // PATH_CONNECT points the program at the data folder, where FicheroEmpresa builds its paths.
    qputenv("PATH_CONNECT", datos_.path().toLocal8Bit());
    ui::EstableceDesatendido(false);
    // Every message is recorded and answered with its default choice, so no dialog waits for
    // input.
    ui::InstalaManejadorMensajes([this](const ui::Mensaje& m) {
        mensajes.append(m);
        return m.porDefecto;
    });
    // Exiting throws FinPrograma, so the test keeps control; EstadoFin catches it and reads the
    // status.
    ui::InstalaManejadorFin([](int estado) { throw FinPrograma{estado}; });
    InstalaFabricaVentanas([this](Ventana v) -> std::unique_ptr<ui::Formulario> {
        return std::make_unique<VentanaSuplente>(v, abiertas, alActivar);
    });
    // These globals are reset before every test, so no test inherits another test's database type
    // or mode.
    gTipoBD = QStringLiteral("ACCESS");
    gModoConfigurador = false;
}

void EntornoShell::TearDown() {
    // The local connection is closed and released before the working folder is restored.
    if (gConexionLocal) gConexionLocal->Close();
    gConexionLocal.reset();
    InstalaFabricaVentanas(nullptr);
    qunsetenv("PATH_CONNECT");
    QDir::setCurrent(directorioPrevio_);
}

// Uses the same BD<code>.mdb naming as CreaEmpresa.
QString EntornoShell::FicheroEmpresa(const QString& codigo) const {
    return datos_.path() + QStringLiteral("/BD") + codigo + QStringLiteral(".mdb");
}

// Returns the status the step exited with, or -1 if the step returned normally. Any other
// exception propagates.
int EstadoFin(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const FinPrograma& fin) {
        return fin.estado;
    }
    return -1;
}

// Returns an empty list if today's log is missing. Otherwise the log is decoded from CP1252 and
// split on CRLF, and the empty piece after the last CRLF is dropped: "a\r\nb\r\n" gives ["a",
// "b"].
QStringList LineasLogDelDia(const QString& trabajo) {
    QFile f(RutaLogDelDia(trabajo, QDate::currentDate()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lineas = texto::DeCp1252(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}
