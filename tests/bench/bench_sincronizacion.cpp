// A full scheduled synchronisation of a generated company against the local
// test servers (source DIR/env.sh first), as a scheduler runs it:
// "veklumar /PRESTASHOP:000001" with no display and no pause before each
// batch. Usage: bench_sincronizacion [N] [--convertida]  (N published
// articles, 10,000 by default; a fifth with two option categories of three
// values, three in ten with a picture, a tenth with an offer). The company is
// made as `vek_empresa` makes one, or with --convertida as a conversion of an
// existing ERP makes one: tables written by plain SQLite DDL from the Access
// definitions, text columns without the program's collation, their indexes
// ordered by SQLite's own comparison (the program adds none of its own).
//
// Prints the products per second of the first run, the time of a second run
// in which nothing changed, the program's peak memory, and the first run's
// time against executing the same statements straight on MariaDB. The shop's
// execution script keeps a copy of every batch it receives for that last
// figure; nothing else of the program is changed. The article-picture phase
// is set beside its limit: the same resizes (the shop script's own resize
// function, every product size of the shop, each picture of the run) made by
// a plain PHP loop on every core of the machine, one process per core.
// VEK_TRABAJOS_IMAGENES, when set, reaches the program (resize requests at
// once).

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/db/Database.h"
#include "platform/text/Texto.h"
#include "support/EmpresaPrueba.h"
#include "support/FilaEmpresa.h"
#include "support/Servidores.h"
#include "sync/ServiciosWeb.h"

namespace {

const QString kEmpresa = QStringLiteral("000001");

// Articles with a picture among n: three in ten.
int Fotos(int n) { return n / 10 * 3 + std::min(n % 10, 2); }

void Parametros(const QString& empresa, const TiendaPrueba& tienda) {
    FilaEmpresa(kEmpresa, tienda, 1)
        .Pon("Descripcion", FilaEmpresa::Literal("BENCH"))
        .Pon("PS_MODOCONFIGURADOR", "False")
        .Pon("PS_TABLAFAM", FilaEmpresa::Literal("M_FAMILIA"))
        .Pon("PSAlmacenes", FilaEmpresa::Literal("01"))
        .Graba(empresa);
    for (int idioma : {1, 2})
        EjecutaEnEmpresa(empresa,
                         QString("INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA) VALUES ('%1', %2)")
                             .arg(kEmpresa)
                             .arg(idioma));
    for (const char* sql :
         {"INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('10', "
          "'HERRAMIENTAS', '0', 'S')",
          "INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('1001', "
          "'MANUALES', '1', 'S')",
          "INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION) VALUES ('COL', 'COLOR')",
          "INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION) VALUES ('TAL', 'TALLA')"})
        EjecutaEnEmpresa(empresa, QString::fromLatin1(sql));
    for (const char* cat : {"COL", "TAL"})
        for (const char* val : {"V1", "V2", "V3"})
            EjecutaEnEmpresa(empresa, QString("INSERT INTO M_OPCIONALES (CODCATEGORIA, "
                                              "CODOPCIONAL, DESCRIPCION) VALUES ('%1', '%2', '%1 "
                                              "%2')")
                                          .arg(QLatin1String(cat), QLatin1String(val)));
}

bool Ejecuta(QSqlQuery& q, const QString& sql, const QVariantList& valores) {
    if (!q.prepare(sql)) {
        std::fprintf(stderr, "generator: %s in %s\n", qPrintable(q.lastError().text()),
                     qPrintable(sql));
        return false;
    }
    for (const QVariant& v : valores) q.addBindValue(v);
    if (q.exec()) return true;
    std::fprintf(stderr, "generator: %s in %s\n", qPrintable(q.lastError().text()),
                 qPrintable(sql));
    return false;
}

// The articles go straight into the company's file in one transaction: the
// program reads them through its Access layer like any other company's.
bool GeneraArticulos(const QString& empresa, int n, const QString& foto) {
    bool ok = true;
    {
        // Through the Access layer's connection: its columns compare with the
        // layer's own collation.
        db::Connection c;
        c.Open(CadenaConexionEmpresa(empresa));
        QSqlDatabase bd = c.database();
        bd.transaction();
        QSqlQuery q(bd);
        const int anio = QDate::currentDate().year();
        for (int i = 1; i <= n && ok; ++i) {
            const QString cod = QString("1001%1").arg(i, 6, 10, QChar('0'));
            const double pvp = 10 + i % 90;
            ok = Ejecuta(
                     q,
                     "INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, "
                     "DESCRIPCIO2, NOTAS, ACTIVOWEB, CODIVA, PVP1, PVP2, PVP3, PVP4, PVP5, "
                     "KILOS, FOTO, FECHAMODIFICACION) VALUES (?,?,?,?,?,'S',1,?,?,?,?,?,1.5,?,"
                     "'2020-01-15 00:00:00')",
                     {cod, "ALT" + cod, "ARTICULO " + cod, "Corta " + cod,
                      "Notas del articulo " + cod, pvp, pvp * 0.9, pvp * 0.8, pvp * 0.7, pvp * 0.6,
                      i % 10 < 3 ? QVariant(foto) : QVariant(QMetaType::fromType<QString>())}) &&
                 Ejecuta(q,
                         "INSERT INTO m_Exist (CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) "
                         "VALUES (?,?,'01',?)",
                         {cod, anio, i % 7});
            if (ok && i % 10 == 0)
                ok = Ejecuta(q,
                             "INSERT INTO OFERTAS (CODARTICULO, IDCONF, DTOCOM1, pvpdef, "
                             "tarifaoprov, fechadesde, fechahasta) VALUES (?, '0', 10, 1, 0, "
                             "'2024-01-01 00:00:00', '2030-12-31 00:00:00')",
                             {cod});
            if (!ok || i % 5 != 0) continue;
            int id = 0;
            for (const char* cat : {"COL", "TAL"}) {
                ok = ok && Ejecuta(q,
                                   "INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, "
                                   "DESCRIPCION) VALUES (?,?,?)",
                                   {cod, QLatin1String(cat), QLatin1String(cat)});
                int s = 0;
                for (const char* val : {"V1", "V2", "V3"})
                    ok = ok && Ejecuta(q,
                                       "INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, "
                                       "VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, "
                                       "INC_PVP4, INC_PVP5, PESO) VALUES (?,?,?,?,?,1,1,1,1,1,0.1)",
                                       {cod, QLatin1String(cat), QLatin1String(val), ++id, s++});
            }
        }
        ok = bd.commit() && ok;
    }
    return ok;
}

// The program's working folder: PHPSHOP (its execution script keeping a copy
// of each batch in `archivo`) and HISTORICOWEB.
bool PreparaTrabajo(const QString& trabajo, const QString& archivo) {
    const QString php = QDir(trabajo).filePath("PHPSHOP");
    if (!QDir().mkpath(php) || !QDir(trabajo).mkdir("HISTORICOWEB")) return false;
    for (const QFileInfo& f : QDir(VEK_SOURCE_DIR "/PHPSHOP").entryInfoList(QDir::Files)) {
        QFile origen(f.absoluteFilePath());
        if (!origen.open(QIODevice::ReadOnly)) return false;
        QByteArray texto = origen.readAll();
        if (f.fileName() == "ejecuta.php")
            texto.prepend(QString("<?php foreach (glob(__DIR__ . '/*.sql') as $f) @copy($f, "
                                  "'%1/' . sprintf('%.6f', microtime(true)) . basename($f)); ?>")
                              .arg(archivo)
                              .toUtf8());
        QFile destino(QDir(php).filePath(f.fileName()));
        if (!destino.open(QIODevice::WriteOnly) || destino.write(texto) != texto.size())
            return false;
    }
    return true;
}

struct Medida {
    double segundos = 0;
    int estado = -1;
};

Medida Corre(const QString& trabajo, const QString& datos) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) e.remove(QString::fromLatin1(v));
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("PATH_CONNECT", datos);
    e.insert("VEK_SEGUNDOS_ESPERA_REMOTA", "0");
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(trabajo);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    // VEK_BENCH_ENVOLTORIO runs the program under a profiler, e.g.
    // "perf record -g -o /tmp/run%n.data --" (%n: the run's number).
    static int corrida = 0;
    ++corrida;
    QStringList orden = qEnvironmentVariable("VEK_BENCH_ENVOLTORIO")
                            .replace(QStringLiteral("%n"), QString::number(corrida))
                            .split(' ', Qt::SkipEmptyParts);
    orden << QCoreApplication::applicationDirPath() + "/../veklumar"
          << "/PRESTASHOP:" + kEmpresa;
    const QString programa = orden.takeFirst();
    p.start(programa, orden);
    p.waitForFinished(-1);
    return {t.elapsed() / 1000.0, p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

// Every batch the shop received, executed again in order on a fresh shop.
double EjecucionDirecta(const QString& archivo, int& sentencias) {
    TiendaPrueba tienda(1);
    db::Connection c;
    c.Open(tienda.cadenaConexion());
    QElapsedTimer t;
    t.start();
    sentencias = 0;
    for (const QFileInfo& f : QDir(archivo).entryInfoList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile lote(f.absoluteFilePath());
        if (!lote.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = lote.readAll().replace(LineaFinArticulo(), QByteArray());
        for (QString s : texto::DeCp1252(bytes).split("||\r\n", Qt::SkipEmptyParts)) {
            s = s.trimmed();
            if (s.endsWith("||")) s.chop(2);
            if (s.isEmpty()) continue;
            ++sentencias;
            try {
                c.Execute(s);
            } catch (const db::DbException&) {
                // The shop script goes on after a failing statement too.
            }
        }
    }
    return t.elapsed() / 1000.0;
}

// Seconds between the first log line of the first run that holds `desde` and
// the first later one that holds `hasta` (the log's times are whole seconds);
// -1 when either is missing.
double Tramo(const QString& trabajo, const QString& desde, const QString& hasta) {
    QDateTime inicio;
    for (const QFileInfo& f :
         QDir(QDir(trabajo).filePath("HISTORICOWEB")).entryInfoList({"*.TXT"}, QDir::Files)) {
        QFile log(f.absoluteFilePath());
        if (!log.open(QIODevice::ReadOnly)) continue;
        for (const QString& l : texto::DeCp1252(log.readAll()).split("\r\n")) {
            const QDateTime t = QDateTime::fromString(l.mid(1, 19), "dd/MM/yyyy HH:mm:ss");
            if (!inicio.isValid() && l.contains(desde)) inicio = t;
            if (inicio.isValid() && l.contains(hasta)) return inicio.secsTo(t);
        }
    }
    return -1;
}

// The number the first run's log gives after `titulo` ("... (4 dimensionados
// a la vez)"); 0 when it says none.
int NumeroTras(const QString& trabajo, const QString& titulo) {
    for (const QFileInfo& f :
         QDir(QDir(trabajo).filePath("HISTORICOWEB")).entryInfoList({"*.TXT"}, QDir::Files)) {
        QFile log(f.absoluteFilePath());
        if (!log.open(QIODevice::ReadOnly)) continue;
        for (const QString& l : texto::DeCp1252(log.readAll()).split("\r\n")) {
            const qsizetype i = l.indexOf(titulo);
            if (i >= 0) return l.mid(i + titulo.size()).section('(', 1).section(' ', 0, 0).toInt();
        }
    }
    return 0;
}

// Seconds a plain PHP loop takes to make every product size of `tienda` for
// `fotos` copies of `foto` with the shop script's own decode and resize, the
// pictures shared out over `procesos` processes running at once; -1 when it
// cannot run.
double LimiteDimensionado(const TiendaPrueba& tienda, const QString& foto, int fotos, int procesos,
                          const QString& carpeta) {
    QFile script(VEK_SOURCE_DIR "/PHPSHOP/dimensiona.php");
    if (!script.open(QIODevice::ReadOnly)) return -1;
    const QString fuente = QString::fromUtf8(script.readAll());
    // The script's own decode and resize, which come one after the other.
    const qsizetype desde = fuente.indexOf("function vk_lee_imagen(");
    const qsizetype hasta = fuente.indexOf("\n}\n", fuente.indexOf("function vk_redimensiona("));
    if (desde < 0 || hasta < 0) return -1;
    QStringList tipos;
    for (const QString& f : FilasMySQL(tienda.baseDatos(),
                                       "SELECT width, height FROM ps_image_type WHERE products = 1 "
                                       "AND name LIKE '%\\_default'"))
        tipos << QString(f).replace('|', ',');
    const QString bucle = QDir(carpeta).filePath("limite.php");
    QFile php(bucle);
    if (!php.open(QIODevice::WriteOnly)) return -1;
    php.write(("<?php\n" + fuente.mid(desde, hasta + 3 - desde) + "$tipos = array(array(" +
               tipos.join("), array(") +
               "));\n"
               "for ($i = 0; $i < (int)$argv[2]; $i++) {\n"
               "    $imagen = vk_lee_imagen($argv[1]);\n"
               "    foreach ($tipos as $t) {\n"
               "        vk_redimensiona($imagen, $argv[3] . '/' . $i . '-' . $t[0] . '.jpg', "
               "$t[0], $t[1]);\n"
               "    }\n"
               "    imagedestroy($imagen);\n"
               "}\n")
                  .toUtf8());
    php.close();
    std::vector<std::unique_ptr<QProcess>> p;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < procesos; ++i) {
        const int suyas = fotos / procesos + (i < fotos % procesos ? 1 : 0);
        const QString salida = QDir(carpeta).filePath(QString::number(i));
        QDir().mkpath(salida);
        p.push_back(std::make_unique<QProcess>());
        p.back()->start("php", {bucle, foto, QString::number(suyas), salida});
    }
    bool bien = true;
    for (auto& q : p)
        bien = q->waitForFinished(-1) && q->exitStatus() == QProcess::NormalExit &&
               q->exitCode() == 0 && bien;
    return bien ? t.elapsed() / 1000.0 : -1;
}

double MemoriaPicoMB() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return r.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argumentos = app.arguments().mid(1);
    const bool convertida = argumentos.removeAll(QStringLiteral("--convertida")) > 0;
    const int n = argumentos.isEmpty() ? 10000 : argumentos.first().toInt();
    const ServidoresPrueba& s = ServidoresPrueba::entorno();
    if (!s.disponibles() || n <= 0) {
        std::fprintf(stderr, "bench_sincronizacion: %s\n",
                     n <= 0 ? "N must be a positive number" : qPrintable(s.motivo()));
        return 2;
    }
    QTemporaryDir trabajo, datos, archivo;
    // VEK_BENCH_CONSERVA=1 keeps the work folder (its run log) and the batches.
    if (qEnvironmentVariableIntValue("VEK_BENCH_CONSERVA") == 1) {
        trabajo.setAutoRemove(false);
        archivo.setAutoRemove(false);
        std::fprintf(stderr, "work folder kept: %s, batches kept: %s\n", qPrintable(trabajo.path()),
                     qPrintable(archivo.path()));
    }
    auto tienda = std::make_unique<TiendaPrueba>(1);
    CreaListaEmpresas(datos.path(), {{kEmpresa, "BENCH"}});
    const QString empresa = convertida ? CreaBaseEmpresaConvertida(datos.path(), kEmpresa)
                                       : CreaBaseEmpresa(datos.path(), kEmpresa);
    Parametros(empresa, *tienda);
    QImage foto(320, 240, QImage::Format_RGB32);
    foto.fill(Qt::darkBlue);
    const QString rutaFoto = datos.filePath("foto.jpg");
    if (!foto.save(rutaFoto, "JPG") || !GeneraArticulos(empresa, n, rutaFoto) ||
        !PreparaTrabajo(trabajo.path(), archivo.path())) {
        std::fprintf(stderr, "bench_sincronizacion: cannot build the company\n");
        return 1;
    }

    const Medida primera = Corre(trabajo.path(), datos.path());
    const Medida segunda = Corre(trabajo.path(), datos.path());
    const double memoria = MemoriaPicoMB();
    int sentencias = 0;
    const double directa = EjecucionDirecta(archivo.path(), sentencias);

    std::printf("company                        %s\n",
                convertida ? "converted (plain SQLite DDL, no collation of the program's own)"
                           : "made by vek_empresa");
    std::printf("articles                       %d\n", n);
    std::printf("first run                      %.1f s, exit status %d\n", primera.segundos,
                primera.estado);
    std::printf("products per second            %.1f   (target >= 50)\n", n / primera.segundos);
    std::printf(
        "second run, nothing changed    %.1f s, exit status %d   (target < 30 s at "
        "10,000)\n",
        segunda.segundos, segunda.estado);
    std::printf("peak memory of the program     %.0f MB   (target < 300)\n", memoria);
    std::printf("statements sent                %d, executed directly in %.1f s\n", sentencias,
                directa);
    std::printf("first run / direct execution   %.2f   (target <= 3)\n",
                primera.segundos / directa);
    // Where the first run's time went, from its log: the article loop sends
    // the statements; the article-picture phase uploads the pictures and has
    // the shop resize them, which the direct execution does not do.
    const double bucle =
        Tramo(trabajo.path(), "Actualizando y modificando articulos", "REGENERANDO INDICES");
    const double fotos = Tramo(trabajo.path(), "SUBIENDO FOTOS ARTICULOS", "FIN VUELCO");
    std::printf("first run: article loop        %.0f s (%.2f x the direct execution)\n", bucle,
                bucle / directa);
    const int nucleos = QThread::idealThreadCount();
    QTemporaryDir limite;
    const double directo = LimiteDimensionado(*tienda, rutaFoto, Fotos(n), nucleos, limite.path());
    std::printf("first run: article pictures    %.0f s, %d resize requests at once\n", fotos,
                NumeroTras(trabajo.path(), "SUBIENDO FOTOS ARTICULOS..."));
    std::printf(
        "  the same %d resizes, plain PHP loop on %d cores: %.1f s   (pictures / that: "
        "%.2f, target <= 2)\n",
        Fotos(n), nucleos, directo, fotos / directo);
    return primera.estado == 0 && segunda.estado == 0 ? 0 : 1;
}
