// A scheduled run killed at a moment nobody chose, then the next night's clean
// run: the shop must be the shop a clean run alone leaves. The articles changed
// yesterday, so the clean run sends again only what the shop does not count as
// published. Each row of the table kills the real program at a point of its
// progress drawn from a fixed seed (the run's n-th log line, n a fraction of a
// clean run's lines, so the moments fall in every phase whatever the machine's
// speed), or at the first log line of each late phase (documents, pictures),
// runs it again to its end and compares both shops product by product, by
// reference (ids may differ): rows, prices, categories, specific prices,
// combinations, stock, images with the file of every size, attachments with
// their files. Then rows that take a server away at a named moment (the web
// server, the FTP server, the database), each followed by a clean run.

#include <poll.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "ProgramaCatalogo.h"
#include "platform/mensajes/EstadoSalida.h"
#include "support/Loopback.h"
#include "support/ServidorWebPropio.h"

namespace {

QString Huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(sin fichero)");
    return QString::fromLatin1(
        QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
}

// A loopback relay in front of one of the test servers, which every test
// shares: the run being disturbed talks to the relay, and cutting it is that
// server gone for that run alone (the port refuses, open connections drop)
// until it comes back on the same port.
//
// The cut is decided on the program's own bytes: `Decide` sees each chunk the
// program sends, before it is passed on, and the first chunk it accepts is
// never delivered. The program is waiting on that very request then, so the
// decision can read its log without a race.
class RelevoCortable {
  public:
    using Decision = std::function<bool(const QByteArray&)>;

    RelevoCortable(int destino, Decision decide) : estado_(std::make_shared<Estado>()) {
        estado_->destino = destino;
        estado_->decide = std::move(decide);
        escucha_ = Escucha(0);
        hilo_ = std::thread([this] { Atiende(); });
    }
    ~RelevoCortable() {
        Corta(*estado_);
        fin_ = true;
        hilo_.join();
        // The decision refers to the caller's state: no relaying thread may
        // outlive the relay.
        while (estado_->relevando > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (escucha_ >= 0) ::close(escucha_);
    }
    RelevoCortable(const RelevoCortable&) = delete;
    RelevoCortable& operator=(const RelevoCortable&) = delete;
    int puerto() const { return puerto_; }
    bool cortado() const { return estado_->disparado; }

    // The server back on the same port, for good.
    void Restablece() {
        estado_->cortado = false;
        while (!abierto_ && !fin_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

  private:
    struct Estado {
        int destino = 0;
        Decision decide;
        std::atomic<bool> cortado{false}, disparado{false};
        std::atomic<int> generacion{0};
        std::atomic<int> relevando{0};  // relaying threads still running
    };

    static void Corta(Estado& e) {
        e.cortado = true;
        ++e.generacion;
    }

    int Escucha(int puerto) {
        const int s = loopback::Escucha(puerto, puerto_);
        abierto_ = s >= 0;
        return s;
    }

    // Only this thread opens and closes the listening socket.
    void Atiende() {
        while (!fin_) {
            if (estado_->cortado && escucha_ >= 0) {
                ::close(escucha_);
                escucha_ = -1;
                abierto_ = false;
            }
            if (!estado_->cortado && escucha_ < 0) escucha_ = Escucha(puerto_);
            if (escucha_ < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            pollfd p{escucha_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0) continue;
            ++estado_->relevando;
            std::thread([c, e = estado_, g = estado_->generacion.load()] {
                Relaya(c, e, g);
                --e->relevando;
            }).detach();
        }
    }

    // Bytes both ways until either side ends or the relay is cut.
    static void Relaya(int cliente, std::shared_ptr<Estado> e, int generacion) {
        const int otro = loopback::Conecta(e->destino);
        if (otro >= 0) {
            pollfd p[2] = {{cliente, POLLIN, 0}, {otro, POLLIN, 0}};
            char b[16384];
            bool sigue = true;
            while (sigue && e->generacion == generacion) {
                if (::poll(p, 2, 10) <= 0) continue;
                for (int i = 0; i < 2 && sigue; ++i) {
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const ssize_t n = ::recv(p[i].fd, b, sizeof b, 0);
                    if (n > 0 && i == 0 && !e->disparado &&
                        e->decide(QByteArray::fromRawData(b, static_cast<qsizetype>(n))) &&
                        !e->disparado.exchange(true)) {
                        Corta(*e);
                        sigue = false;
                        break;
                    }
                    sigue =
                        n > 0 && ::send(p[1 - i].fd, b, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
                }
            }
        }
        ::close(otro);
        ::close(cliente);
    }

    std::shared_ptr<Estado> estado_;
    int escucha_ = -1, puerto_ = 0;
    std::atomic<bool> abierto_{false}, fin_{false};
    std::thread hilo_;
};

}  // namespace

class RecuperacionTrasCorte : public ProgramaCatalogo {
  protected:
    // A fresh shop and company whose articles all changed yesterday: a
    // product the shop holds from today is up to date, and only what the
    // shop does not count as published is sent again.
    void PreparaCambiadosAyer() {
        Prepara();
        Erp(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=#%1#")
                .arg(QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"))));
    }

    // Starts "/PRESTASHOP" and kills it (SIGKILL) as soon as its log holds
    // `lineas` lines, unless it ended before.
    bool EjecutaYMataTras(qsizetype lineas) {
        QProcess proceso;
        Arranca(proceso, QStringLiteral("/PRESTASHOP"));
        if (!proceso.waitForStarted()) return false;
        while (!proceso.waitForFinished(5))
            if (Log().size() >= lineas) {
                proceso.kill();
                proceso.waitForFinished();
                return true;
            }
        return false;
    }

    // Starts "/PRESTASHOP" and kills it as soon as its log holds a line
    // beginning with `linea`.
    bool EjecutaYMataEn(const QString& linea) {
        QProcess proceso;
        Arranca(proceso, QStringLiteral("/PRESTASHOP"));
        if (!proceso.waitForStarted()) return false;
        while (!proceso.waitForFinished(5)) {
            for (const QString& l : Log())
                if (l.startsWith(linea)) {
                    proceso.kill();
                    proceso.waitForFinished();
                    return true;
                }
        }
        return false;
    }

    // Sets one column of the company's settings row.
    void PonAjuste(const QString& columna, const QString& valor) {
        Erp(QStringLiteral("UPDATE M_EMPRESA SET %1=%2 WHERE CODEMPRESA='%3'")
                .arg(columna, FilaEmpresa::Literal(valor), kEmpresa));
    }

    // Runs "/PRESTASHOP" through a relay that cuts itself when its decision
    // says so; `pausa` ms after the cut the server comes back (never when
    // negative). Returns the run's exit status, or -1 when no cut came.
    int EjecutaConCorte(RelevoCortable& relevo, int pausa) {
        QProcess proceso;
        Arranca(proceso, QStringLiteral("/PRESTASHOP"));
        if (!proceso.waitForStarted()) return -1;
        QElapsedTimer desdeCorte;
        while (!proceso.waitForFinished(10)) {
            if (!relevo.cortado() || pausa < 0) continue;
            if (!desdeCorte.isValid()) desdeCorte.start();
            if (desdeCorte.elapsed() >= pausa) {
                relevo.Restablece();
                pausa = -1;
            }
        }
        if (!relevo.cortado() || proceso.exitStatus() != QProcess::NormalExit) return -1;
        return proceso.exitCode();
    }

    // The next run and the shop it leaves against the shop of a clean run.
    void CompruebaSiguienteEjecucion(const QMap<QString, QString>& esperada,
                                     const QString& modo = QStringLiteral("/PRESTASHOP")) {
        const EjecucionPrograma siguiente = Ejecuta(modo);
        ASSERT_TRUE(siguiente.termino);
        EXPECT_EQ(siguiente.estado, kSalidaCorrecta) << siguiente.error.toStdString();
        const QMap<QString, QString> tienda = Tienda();
        EXPECT_EQ(tienda.keys(), esperada.keys());
        for (auto it = esperada.cbegin(); it != esperada.cend(); ++it)
            EXPECT_EQ(tienda.value(it.key()).toStdString(), it.value().toStdString())
                << "product " << it.key().toStdString();
        EXPECT_EQ(SinConfirmar(), 0);
    }

    QStringList Lista(const QString& sql) const {
        QStringList l = Filas(sql);
        l.sort();
        return l;
    }

    // The files of an image: the picture itself and every size, by content.
    QString FicherosImagen(const QString& n) const {
        QStringList digitos;
        for (QChar c : n) digitos << QString(c);
        const QString base =
            tienda_->carpeta() + QStringLiteral("/img/p/") + digitos.join('/') + '/' + n;
        QStringList partes{Huella(base + QStringLiteral(".jpg"))};
        for (const QString& tipo :
             Filas(QStringLiteral("SELECT name FROM ps_image_type WHERE products=1 ORDER BY name")))
            partes << tipo + '=' +
                          (QFile::exists(base + '-' + tipo + QStringLiteral(".jpg"))
                               ? QStringLiteral("si")
                               : QStringLiteral("no"));
        return partes.join(',');
    }

    // What the shop shows of each product, by reference.
    QMap<QString, QString> Tienda() const {
        QMap<QString, QString> tienda;
        for (const QString& fila : Filas(QStringLiteral(
                 "SELECT id_product, reference, price, weight, minimal_quantity, active, "
                 "id_manufacturer, id_tax_rules_group, supplier_reference, "
                 "(SELECT vek_familia FROM ps_category c WHERE "
                 "c.id_category=p.id_category_default) FROM ps_product p"))) {
            const QString id = fila.section('|', 0, 0);
            QStringList d{fila.section('|', 1)};
            auto de = [&](const char* sql) { d << Lista(QString::fromUtf8(sql).arg(id)); };
            de("SELECT CONCAT_WS('|', price, id_category_default, minimal_quantity, active) "
               "FROM ps_product_shop WHERE id_product=%1");
            // A new product's description keeps a blank at its end that an
            // update does not write: the same text to a customer.
            de("SELECT CONCAT_WS('|', id_lang, name, link_rewrite, TRIM(description), "
               "description_short, meta_title, meta_keywords) FROM ps_product_lang "
               "WHERE id_product=%1");
            // A link's position is its product's id: ids may differ.
            de("SELECT CONCAT_WS('|', IFNULL(c.vek_familia, c.id_category), "
               "IF(cp.position = cp.id_product, 'id', cp.position)) "
               "FROM ps_category_product cp JOIN ps_category c USING (id_category) "
               "WHERE cp.id_product=%1");
            de("SELECT CONCAT_WS('|', t.name, t.id_lang) FROM ps_product_tag pt "
               "JOIN ps_tag t USING (id_tag) WHERE pt.id_product=%1");
            de("SELECT CONCAT_WS('|', id_product_attribute MOD 100000, id_group, price, "
               "from_quantity, reduction, reduction_type, `from`, `to`) FROM ps_specific_price "
               "WHERE id_product=%1");
            de("SELECT CONCAT_WS('|', pa.id_product_attribute MOD 100000, pa.reference, "
               "pa.price, pa.default_on, GROUP_CONCAT(pac.id_attribute ORDER BY "
               "pac.id_attribute)) FROM ps_product_attribute pa LEFT JOIN "
               "ps_product_attribute_combination pac USING (id_product_attribute) "
               "WHERE pa.id_product=%1 GROUP BY pa.id_product_attribute");
            de("SELECT CONCAT_WS('|', id_product_attribute MOD 100000, quantity, "
               "out_of_stock) FROM ps_stock_available WHERE id_product=%1");
            // The stored name comes from the document's path on the machine
            // that ran, which differs between the two companies: compared by
            // its real name and its content.
            de("SELECT CONCAT_WS('|', a.file_name, l.id_lang, l.name) FROM "
               "ps_product_attachment pa JOIN ps_attachment a USING (id_attachment) "
               "JOIN ps_attachment_lang l USING (id_attachment) WHERE pa.id_product=%1");
            for (const QString& f : Filas(QStringLiteral("SELECT a.file FROM "
                                                         "ps_product_attachment pa JOIN "
                                                         "ps_attachment a USING (id_attachment) "
                                                         "WHERE pa.id_product=%1")
                                              .arg(id)))
                d << QStringLiteral("documento=") +
                         Huella(tienda_->carpeta() + QStringLiteral("/download/") + f);
            for (const QString& img :
                 Filas(QStringLiteral("SELECT CONCAT_WS('|', id_image, position, "
                                      "IFNULL(cover, 0)) FROM ps_image WHERE id_product=%1 "
                                      "ORDER BY position")
                           .arg(id))) {
                const QString n = img.section('|', 0, 0);
                d << img.section('|', 1) + '|' + FicherosImagen(n);
                d << Lista(QStringLiteral("SELECT CONCAT_WS('|', id_lang, legend) FROM "
                                          "ps_image_lang WHERE id_image=%1")
                               .arg(n));
            }
            tienda[fila.section('|', 1, 1)] = d.join('\n');
        }
        return tienda;
    }

    // "/PRESTASHOP" through a web server of the test's own whose PHP runs
    // `php` before each script of the shop.
    EjecucionPrograma EjecutaConPhpAntepuesto(const QByteArray& php) {
        const QString antes = QDir(ServidoresPrueba::entorno().raizWeb)
                                  .filePath(tienda_->nombre() + QStringLiteral("_antes.php"));
        QFile f(antes);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(php);
        f.close();
        EjecucionPrograma e;
        {
            ServidorWebPropio servidor({QStringLiteral("auto_prepend_file=") + antes});
            EXPECT_TRUE(servidor.Escuchando());
            const QString web = tienda_->direccionWeb();
            PonAjuste(QStringLiteral("WWW"), servidor.Direccion(tienda_->nombre()));
            e = Ejecuta();
            PonAjuste(QStringLiteral("WWW"), web);
        }
        QFile::remove(antes);
        return e;
    }

    // The files below img/p/ that no image row names (the picture and its
    // sizes are named "<id>.jpg" and "<id>-<size>.jpg").
    QStringList FicherosSinImagen() const {
        QSet<QString> imagenes;
        for (const QString& id : Filas(QStringLiteral("SELECT id_image FROM ps_image")))
            imagenes.insert(id);
        static const QRegularExpression nombre(QStringLiteral("^(\\d+)(-[^.]+)?\\.jpg$"));
        QStringList sueltos;
        const QString raiz = tienda_->carpeta() + QStringLiteral("/img/p/");
        for (QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo f(it.next());
            const auto m = nombre.match(f.fileName());
            if (m.hasMatch() && !imagenes.contains(m.captured(1)))
                sueltos << f.filePath().mid(raiz.size());
        }
        sueltos.sort();
        return sueltos;
    }

    int FicherosDeImagenes() const {
        int n = 0;
        for (QDirIterator it(tienda_->carpeta() + QStringLiteral("/img/p/"), {"*.jpg"}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++n;
        return n;
    }

    // Products whose run has not confirmed them.
    int SinConfirmar() const {
        return Cuenta(QStringLiteral("ps_product WHERE date_upd < '2000-01-01'"));
    }
};

TEST_P(RecuperacionTrasCorte, TrasMatarElProgramaLaSiguienteEjecucionDejaLaTiendaDeUnaLimpia) {
    PreparaCambiadosAyer();
    EsperaEjecucionLimpia(Ejecuta());
    const qsizetype lineas = Log().size();
    const QMap<QString, QString> esperada = Tienda();
    ASSERT_GE(esperada.size(), 5);
    EXPECT_EQ(SinConfirmar(), 0);

    // The moments are drawn once per level: the same table on every machine.
    std::mt19937 azar(21u + static_cast<unsigned>(GetParam()));
    std::uniform_real_distribution<double> fraccion(0.05, 0.95);
    int cortadas = 0;
    for (int fila = 0; fila < 8; ++fila) {
        const auto n = static_cast<qsizetype>(fraccion(azar) * static_cast<double>(lineas));
        SCOPED_TRACE("killed at log line " + std::to_string(n) + " of " + std::to_string(lineas));
        PreparaCambiadosAyer();
        if (EjecutaYMataTras(n)) ++cortadas;
        CompruebaSiguienteEjecucion(esperada);
    }
    // Most moments fall inside the run; a table of runs that all ended first
    // would test nothing.
    EXPECT_GE(cortadas, 4);

    // And at the start of each phase after the article rows went: the
    // documents and pictures come last, when every product row is in.
    for (const char* linea :
         {"ELIMINANDO FOTOS ANTIGUAS", "SUBIENDO FICHEROS ADJUNTOS", "Subiendo adjunto",
          "SUBIENDO FOTOS ARTICULOS", "Subiendo imagen", "Dimensionando rango de art"}) {
        SCOPED_TRACE(std::string("killed at ") + linea);
        PreparaCambiadosAyer();
        ASSERT_TRUE(EjecutaYMataEn(QString::fromUtf8(linea)));
        EXPECT_GT(SinConfirmar(), 0);
        CompruebaSiguienteEjecucion(esperada);
    }

    // The articles-only run of the next hour mends the same as a full one.
    for (const char* linea : {"Subiendo imagen", "Dimensionando rango de art"}) {
        SCOPED_TRACE(std::string("killed at ") + linea + ", then /SOLOARTIC");
        PreparaCambiadosAyer();
        ASSERT_TRUE(EjecutaYMataEn(QString::fromUtf8(linea)));
        EXPECT_GT(SinConfirmar(), 0);
        CompruebaSiguienteEjecucion(esperada, QStringLiteral("/SOLOARTIC"));
    }
}

TEST_P(RecuperacionTrasCorte, TrasPerderUnServidorLaSiguienteEjecucionDejaLaTiendaDeUnaLimpia) {
    PreparaCambiadosAyer();
    EsperaEjecucionLimpia(Ejecuta());
    const QMap<QString, QString> esperada = Tienda();
    ASSERT_GE(esperada.size(), 5);

    const ServidoresPrueba& s = ServidoresPrueba::entorno();
    enum class Servidor { Web, Ftp, BaseDatos };
    struct Caso {
        const char* nombre;
        Servidor servidor;
        const char* linea;     // the moment: once the log holds a line beginning so,
        const char* peticion;  // the program's next chunk holding this goes nowhere
        int pausa;             // ms until the server is back; negative: never
    };
    const Caso casos[] = {
        {"web server gone at the first article batch", Servidor::Web,
         "Actualizando y modificando articulos", "ejecuta.php", -1},
        {"web server gone while the pictures are resized", Servidor::Web,
         "SUBIENDO FOTOS ARTICULOS", "dimensiona.php", -1},
        {"FTP server gone at the first picture upload", Servidor::Ftp, "Subiendo imagen", "STOR",
         -1},
        {"FTP server gone at the first document upload", Servidor::Ftp, "Subiendo adjunto", "STOR",
         -1},
        {"database gone for 3 s while the articles are read", Servidor::BaseDatos,
         "Añadiendo artículo", "", 3000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        PreparaCambiadosAyer();
        const int destino = c.servidor == Servidor::Web   ? s.httpPuerto
                            : c.servidor == Servidor::Ftp ? s.ftpPuerto
                                                          : s.mysqlPuerto;
        const QString linea = QString::fromUtf8(c.linea);
        const QByteArray peticion(c.peticion);
        RelevoCortable relevo(destino, [&](const QByteArray& trozo) {
            if (!trozo.contains(peticion)) return false;
            for (const QString& l : Log())
                if (l.startsWith(linea)) return true;
            return false;
        });
        ASSERT_GT(relevo.puerto(), 0);
        const QString web = tienda_->direccionWeb();
        const QString puerto = QString::number(relevo.puerto());
        if (c.servidor == Servidor::Web)
            PonAjuste(
                QStringLiteral("WWW"),
                QString(web).replace(QStringLiteral(":%1/").arg(destino), ':' + puerto + '/'));
        else
            PonAjuste(c.servidor == Servidor::Ftp ? QStringLiteral("Puerto_Ftp")
                                                  : QStringLiteral("Puerto_Bd"),
                      puerto);
        // Short limits so that the disturbed run gives up in seconds rather
        // than after the scheduler's full waits.
        entornoExtra_ = {{QStringLiteral("VEK_LIMITE_PETICION"), QStringLiteral("5")},
                         {QStringLiteral("VEK_LIMITE_FTP"), QStringLiteral("3")}};
        const int estado = EjecutaConCorte(relevo, c.pausa);
        entornoExtra_.clear();
        // The run saw the server go and said so; the shop is not yet the one
        // of a clean run, or the row would test nothing.
        EXPECT_EQ(estado, kSalidaNoEjecutado) << Log().join('\n').toStdString();
        EXPECT_TRUE(Tienda() != esperada) << "the shop already equals a clean run's";
        PonAjuste(QStringLiteral("WWW"), web);
        PonAjuste(QStringLiteral("Puerto_Ftp"), QString::number(s.ftpPuerto));
        PonAjuste(QStringLiteral("Puerto_Bd"), QString::number(s.mysqlPuerto));
        CompruebaSiguienteEjecucion(esperada);
    }
}

// Two companies scheduled at the same time from one working folder, each
// into its own shop (the second one's articles are named "EMPRESA B ..."):
// each shop must be the shop a run of its company alone leaves, and neither
// run may see the other's work files.
TEST_P(RecuperacionTrasCorte, DosEmpresasALaVezDesdeUnaCarpetaDejanCadaTiendaComoSolas) {
    const QString otra = QStringLiteral("000002");
    std::unique_ptr<TiendaPrueba> segunda;
    // The catalogue's second company, publishing into the shop `segunda`.
    const auto preparaDos = [&] {
        Prepara();
        segunda = std::make_unique<TiendaPrueba>(GetParam());
        const QString base = CreaBaseEmpresa(Datos(), otra);
        CargaCatalogo(base);
        EjecutaEnEmpresa(
            base, QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='EMPRESA B ' & DESCRIPCION"));
        PonParametros(otra, *segunda, base);
        EjecutaEnEmpresa(QDir(Datos()).filePath(QStringLiteral("BDLOCAL.mdb")),
                         QStringLiteral("INSERT INTO m_empresa (CODEMPRESA, Descripcion) VALUES "
                                        "('000002', 'EMPRESA B, S.L.')"));
    };
    const auto tiendaSegunda = [&] {
        std::swap(tienda_, segunda);
        const QMap<QString, QString> t = Tienda();
        std::swap(tienda_, segunda);
        return t;
    };

    // Each company alone.
    preparaDos();
    EsperaEjecucionLimpia(Ejecuta());
    EsperaEjecucionLimpia(Ejecuta(QStringLiteral("/PRESTASHOP"), otra));
    const QMap<QString, QString> solaA = Tienda(), solaB = tiendaSegunda();
    // (An article published for company 1 alone by EMPRESASWEB is not the
    // second company's.)
    ASSERT_GE(solaA.size(), 5);
    ASSERT_GE(solaB.size(), 5);
    ASSERT_TRUE(solaB.first().contains(QStringLiteral("EMPRESA B")));

    // Both at once, from one working folder, into two fresh shops.
    preparaDos();
    QProcess a, b;
    Arranca(a, QStringLiteral("/PRESTASHOP"));
    Arranca(b, QStringLiteral("/PRESTASHOP"), otra);
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    for (const QString& l : Log())
        EXPECT_FALSE(l.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive)) << l.toStdString();
    const QMap<QString, QString> juntaA = Tienda(), juntaB = tiendaSegunda();
    EXPECT_EQ(juntaA.keys(), solaA.keys());
    for (auto it = solaA.cbegin(); it != solaA.cend(); ++it)
        EXPECT_EQ(juntaA.value(it.key()).toStdString(), it.value().toStdString())
            << "company 1, product " << it.key().toStdString();
    EXPECT_EQ(juntaB.keys(), solaB.keys());
    for (auto it = solaB.cbegin(); it != solaB.cend(); ++it)
        EXPECT_EQ(juntaB.value(it.key()).toStdString(), it.value().toStdString())
            << "company 2, product " << it.key().toStdString();
    // Each run's folder went with it.
    EXPECT_TRUE(QDir(trabajo_->path())
                    .entryList({QStringLiteral("vektrabajo_*")}, QDir::AllEntries)
                    .isEmpty());
    EXPECT_TRUE(QDir(trabajo_->path())
                    .entryList({QStringLiteral("*.sql"), QStringLiteral("*.txt")}, QDir::Files)
                    .isEmpty());
    segunda.reset();
}

// The shop's web server cuts every answer of dimensiona.php after its first
// line (as a script that died on the second picture of each part): the run ends with status 4 and
// confirms none of the products whose pictures went unanswered; the next
// clean run leaves the shop of a clean run alone, image files included.
TEST_P(RecuperacionTrasCorte,
       TrasRespuestasCortadasDeDimensionaLaSiguienteEjecucionDejaLaTiendaDeUnaLimpia) {
    PreparaCambiadosAyer();
    EsperaEjecucionLimpia(Ejecuta());
    const QMap<QString, QString> esperada = Tienda();
    ASSERT_GE(esperada.size(), 5);

    PreparaCambiadosAyer();
    const EjecucionPrograma cortada = EjecutaConPhpAntepuesto(
        "<?php if (strpos($_SERVER['SCRIPT_NAME'], 'dimensiona') !== false)\n"
        "    ob_start(function ($b) { static $n = 0; return ++$n <= 1 ? $b : ''; }, 1);\n");
    ASSERT_TRUE(cortada.termino);
    EXPECT_EQ(cortada.estado, kSalidaNoEjecutado) << Log().join('\n').toStdString();
    EXPECT_GT(SinConfirmar(), 0);
    CompruebaSiguienteEjecucion(esperada);
}

// One article batch the shop never ran (its web server answers HTTP 500 to
// the batch that holds the catalogue's articles; the next batch runs): the
// run ends with status 4, and nothing is uploaded or linked for that batch's
// products (no picture file, no document link). The next clean run leaves
// the shop of a clean run alone, image files included.
TEST_P(RecuperacionTrasCorte, TrasUnLotePerdidoLaSiguienteEjecucionDejaLaTiendaDeUnaLimpia) {
    // 25 more articles without pictures after the catalogue's: two batches,
    // so the ids the second batch takes are not the ones a clean run gives.
    const auto prepara = [this] {
        Prepara();
        for (int i = 1; i <= 25; ++i)
            Erp(QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, CODIVA, "
                               "PVP1, PVP2, PVP3, PVP4, PVP5, KILOS) VALUES ('9000000%1', "
                               "'RELLENO %1', 'S', 1, 1, 1, 1, 1, 1, 0)")
                    .arg(i, 2, 10, QLatin1Char('0')));
        Erp(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=#%1#")
                .arg(QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"))));
    };
    prepara();
    EsperaEjecucionLimpia(Ejecuta());
    const QMap<QString, QString> esperada = Tienda();
    const int ficheros = FicherosDeImagenes();
    ASSERT_GE(esperada.size(), 30);
    ASSERT_GT(ficheros, 0);
    ASSERT_EQ(FicherosSinImagen(), QStringList());

    prepara();
    const EjecucionPrograma lote = EjecutaConPhpAntepuesto(
        "<?php if (strpos($_SERVER['SCRIPT_NAME'], 'ejecuta') !== false)\n"
        "    foreach (glob(dirname($_SERVER['SCRIPT_FILENAME']) . '/sentencias_*.sql') as $f)\n"
        "        if (strpos((string)@file_get_contents($f), \"'100100001'\") !== false) {\n"
        "            http_response_code(500); exit; }\n");
    ASSERT_TRUE(lote.termino);
    EXPECT_EQ(lote.estado, kSalidaNoEjecutado) << Log().join('\n').toStdString();
    // The second batch reached the shop; nothing of the first did.
    EXPECT_GT(Cuenta(QStringLiteral("ps_product")), 0);
    EXPECT_LT(Cuenta(QStringLiteral("ps_product")), esperada.size());
    EXPECT_EQ(Cuenta(QStringLiteral("ps_product WHERE reference='100100001'")), 0);
    EXPECT_EQ(FicherosSinImagen(), QStringList());
    EXPECT_EQ(Cuenta(QStringLiteral("ps_product_attachment pa WHERE NOT EXISTS (SELECT 1 FROM "
                                    "ps_product p WHERE p.id_product=pa.id_product)")),
              0);
    EXPECT_EQ(Cuenta(QStringLiteral("ps_attachment")), 0);

    CompruebaSiguienteEjecucion(esperada);
    EXPECT_EQ(FicherosSinImagen(), QStringList());
    EXPECT_EQ(FicherosDeImagenes(), ficheros);
}

INSTANTIATE_TEST_SUITE_P(Niveles, RecuperacionTrasCorte, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? std::string("Tienda1600")
                                                 : std::string("Tienda1610");
                         });
