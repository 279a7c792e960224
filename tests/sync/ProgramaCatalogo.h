#pragma once
// The real program run as a scheduler runs it ("veklumar /PRESTASHOP:000001"
// and the other mode words, no display, the two-second pause at 0) on the
// small catalogue of tests/fixtures/empresa_catalogo.sql, against a fresh shop
// of the test servers at the schema level of the test's parameter (0 =
// 1.6.0.14, 1 = 1.6.1.24). The company publishes in the shop languages 1 and 2
// (language 1 takes its tags from PALABRASCLAVE, language 2 from SECTOR),
// counts the warehouses 01 and 02, and keeps its brands at level 1. The
// pictures and documents the catalogue names are made in the data folder.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "platform/mensajes/EstadoSalida.h"
#include "platform/text/Texto.h"
#include "support/EmpresaPrueba.h"
#include "support/FilaEmpresa.h"
#include "support/Servidores.h"

struct EjecucionPrograma {
    bool termino = false;
    int estado = -1;
    QString error;  // standard error
};

// The program is built next to the tests folder of the same build.
inline QString RutaPrograma() {
    const QString prueba = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(prueba).absoluteDir().absoluteFilePath(QStringLiteral("../veklumar"));
}

inline QString LeeTexto(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Copies the files (not the subfolders) of a folder into another, made if missing.
inline bool CopiaCarpeta(const QString& origen, const QString& destino) {
    if (!QDir().mkpath(destino)) return false;
    for (const QFileInfo& f : QDir(origen).entryInfoList(QDir::Files))
        if (!QFile::copy(f.absoluteFilePath(), QDir(destino).filePath(f.fileName()))) return false;
    return true;
}

// The day's run log in a working folder, texts without their "[date time] "
// stamp; each run's lines follow the previous run's.
inline QStringList LineasLogDelDia(const QString& carpetaTrabajo) {
    QStringList lineas;
    QDirIterator it(QDir(carpetaTrabajo).filePath(QStringLiteral("HISTORICOWEB")),
                    {QStringLiteral("*VUELCOPRESTASHOP.TXT")});
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QString& l : texto::DeCp1252(f.readAll()).split(QStringLiteral("\r\n"))) {
            const int fin = l.indexOf(QStringLiteral("] "));
            lineas << (l.startsWith('[') && fin > 0 ? l.mid(fin + 2) : l);
        }
    }
    return lineas;
}

class ProgramaCatalogo : public ::testing::TestWithParam<int> {
  protected:
    static inline const QString kEmpresa = QStringLiteral("000001");

    void SetUp() override {
        REQUIERE_SERVIDORES();
        programa_ = RutaPrograma();
        ASSERT_TRUE(QFileInfo(programa_).isExecutable())
            << "build veklumar first: " << programa_.toStdString();
        Prepara();
    }

    // A fresh shop, working folder and company with the catalogue (a test
    // may call it again to start over).
    void Prepara() {
        tienda_.reset();
        trabajo_ = std::make_unique<QTemporaryDir>();
        datos_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(trabajo_->isValid() && datos_->isValid());
        tienda_ = std::make_unique<TiendaPrueba>(GetParam());
        ASSERT_TRUE(CopiaCarpeta(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP"),
                                 trabajo_->filePath(QStringLiteral("PHPSHOP"))));
        ASSERT_TRUE(QDir(trabajo_->path()).mkdir(QStringLiteral("HISTORICOWEB")));
        CreaListaEmpresas(Datos(), {{kEmpresa, QStringLiteral("CATALOGO, S.L.")}});
        empresa_ = convertida_ ? CreaBaseEmpresaConvertida(Datos(), kEmpresa)
                               : CreaBaseEmpresa(Datos(), kEmpresa);
        CargaCatalogo(empresa_);
        PonParametros();
        for (const char* f :
             {"martillo1.jpg", "martillo ñ 3.jpg", "manguera.jpg", "aspersor.jpg", "rojo.jpg"})
            ASSERT_TRUE(Foto(QString::fromUtf8(f)));
        ASSERT_TRUE(Fichero(QStringLiteral("ficha_tecnica.pdf"), "%PDF-1.4 ficha"));
        ASSERT_TRUE(Fichero(QStringLiteral("garantía 2 años.txt"), "Garantia de dos anos"));
    }

    void TearDown() override { tienda_.reset(); }

    // The catalogue's rows in the company database `base`.
    void CargaCatalogo(const QString& base) {
        const int anio = QDate::currentDate().year();
        EjecutaGuionEnEmpresa(
            base, LeeTexto(QStringLiteral(VEK_FIXTURES_DIR "/empresa_catalogo.sql"))
                      .replace(QStringLiteral("@DATOS@"), Datos())
                      .replace(QStringLiteral("@ANIOPASADO@"), QString::number(anio - 1))
                      .replace(QStringLiteral("@ANIO@"), QString::number(anio)));
        // Line breaks inside a description, which a script line cannot hold.
        EjecutaEnEmpresa(base, QStringLiteral("UPDATE M_ARTIC SET NOTAS='Línea 1\r\nLínea ''2''' "
                                              "WHERE CODARTICULO='100100001'"));
    }

    // A picture of its own colour (each file differs from the others).
    bool Foto(const QString& nombre) {
        QImage foto(80, 60, QImage::Format_RGB32);
        foto.fill(QColor::fromHsv(static_cast<int>(qHash(nombre) % 360), 200, 200));
        return foto.save(datos_->filePath(nombre), "JPG");
    }

    bool Fichero(const QString& nombre, const QByteArray& contenido) {
        QFile f(datos_->filePath(nombre));
        return f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size();
    }

    // Starts the program with the mode word, as a scheduler does (for the
    // company `empresa`, by default the catalogue's).
    void Arranca(QProcess& proceso, const QString& modo, const QString& empresa = kEmpresa) {
        PreparaProceso(proceso);
        proceso.start(programa_, {modo + QLatin1Char(':') + empresa});
    }

    // The environment and working folder of a scheduler's start.
    void PreparaProceso(QProcess& proceso) const {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            entorno.remove(QString::fromLatin1(v));
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("PATH_CONNECT"), Datos());
        entorno.insert(QStringLiteral("VEK_SEGUNDOS_ESPERA_REMOTA"), QStringLiteral("0"));
        for (auto it = entornoExtra_.cbegin(); it != entornoExtra_.cend(); ++it)
            entorno.insert(it.key(), it.value());
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(trabajo_->path());
    }

    // Runs the program with the mode word ("/PRESTASHOP", "/STOCK", ...).
    EjecucionPrograma Ejecuta(const QString& modo = QStringLiteral("/PRESTASHOP"),
                              const QString& empresa = kEmpresa) {
        QProcess proceso;
        Arranca(proceso, modo, empresa);
        EjecucionPrograma e;
        // A run that waits for somebody never ends; the bound only keeps the
        // test from hanging with it.
        e.termino = proceso.waitForFinished(180000);
        if (!e.termino) proceso.kill(), proceso.waitForFinished();
        e.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        e.error = QString::fromUtf8(proceso.readAllStandardError());
        return e;
    }

    QStringList Log() const { return LineasLogDelDia(trabajo_->path()); }

    // A run that ended by itself with status 0 and no error line in its log.
    void EsperaEjecucionLimpia(const EjecucionPrograma& e) {
        const QStringList log = Log();
        const QString todo = log.join(QStringLiteral("\n  "));
        ASSERT_TRUE(e.termino) << "the program waited for somebody";
        EXPECT_EQ(e.estado, kSalidaCorrecta)
            << e.error.toStdString() << "\n  " << todo.toStdString();
        for (const QString& l : log)
            EXPECT_FALSE(l.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive))
                << l.toStdString();
        // A clean run prints nothing on standard error: not even Qt's note on
        // the missing XDG_RUNTIME_DIR of a scheduler's environment.
        EXPECT_TRUE(e.error.trimmed().isEmpty()) << e.error.toStdString();
    }

    void Erp(const QString& sql) { EjecutaEnEmpresa(empresa_, sql); }
    QStringList Filas(const QString& sql) const { return FilasMySQL(tienda_->baseDatos(), sql); }
    QString Valor(const QString& sql) const {
        return ValorMySQL(tienda_->baseDatos(), sql).toString();
    }
    int Cuenta(const QString& tablaYCondicion) const {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tablaYCondicion).toInt();
    }

    // Every table of the shop with its rows' checksum, for before/after
    // comparisons.
    QMap<QString, QString> Sumas() const {
        QMap<QString, QString> sumas;
        for (const QString& t : Filas(QStringLiteral("SHOW TABLES")))
            sumas[t] = Filas(QStringLiteral("CHECKSUM TABLE `%1`").arg(t)).value(0).section('|', 1);
        return sumas;
    }

    QString Datos() const { return datos_->path(); }

    std::unique_ptr<QTemporaryDir> trabajo_, datos_;
    QString programa_, empresa_;
    // The company made as a conversion of an existing ERP makes it (plain
    // SQLite DDL), set by a fixture before SetUp.
    bool convertida_ = false;
    std::unique_ptr<TiendaPrueba> tienda_;
    // Variables added to the program's environment for the next starts.
    QMap<QString, QString> entornoExtra_;

    // A company's parameter row pointing at the shop `tienda`, and its two
    // languages, in its database `base`.
    void PonParametros(const QString& codigo, const TiendaPrueba& tienda, const QString& base) {
        using L = FilaEmpresa;
        FilaEmpresa fila(codigo, tienda, GetParam());
        fila.Pon(QStringLiteral("Descripcion"), L::Literal(QStringLiteral("CATALOGO, S.L.")))
            .Pon(QStringLiteral("PS_MODOCONFIGURADOR"), QStringLiteral("False"))
            .Pon(QStringLiteral("PS_TABLAFAM"), L::Literal(QStringLiteral("M_FAMILIA")))
            .Pon(QStringLiteral("CAMPOFAMALT"), L::Literal(QStringLiteral("FAMALTERNATIVAS")))
            .Pon(QStringLiteral("PS_CANTMINIMA"), L::Literal(QStringLiteral("CANTMINIMA")))
            .Pon(QStringLiteral("PSAlmacenes"), L::Literal(QStringLiteral("01,02")))
            .Pon(QStringLiteral("PSGrupoMarcas"), L::Literal(QStringLiteral("1")));
        EjecutaEnEmpresa(base, fila.Insert());
        EjecutaEnEmpresa(
            base, QStringLiteral("INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA, Tag, Keywords) "
                                 "VALUES ('%1', 1, 'PALABRASCLAVE', 'PALABRASCLAVE')")
                      .arg(codigo));
        EjecutaEnEmpresa(
            base, QStringLiteral("INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA, Tag, Keywords) "
                                 "VALUES ('%1', 2, 'SECTOR', 'SECTOR')")
                      .arg(codigo));
    }

  private:
    void PonParametros() { PonParametros(kEmpresa, *tienda_, empresa_); }
};
