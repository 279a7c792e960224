#include "shell/RegistroEjecucion.h"

#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/Ventanas.h"
#include "sync/RegistroVolcado.h"

namespace ejecucion {

namespace {

struct Estado {
    QString empresa;
    QString funcion;
    bool cerrada = false;
    bool avisadaCarpeta = false;
};

Estado& Actual() {
    static Estado estado;
    return estado;
}

}  // namespace

bool PreparaCarpetaLog() {
    const QString carpeta = QDir::current().filePath(QStringLiteral("HISTORICOWEB"));
    if (QFileInfo(carpeta).isDir()) return true;
    // mkdir itself, for the system's reason when it fails.
    if (::mkdir(QFile::encodeName(carpeta).constData(), 0777) == 0) return true;
    const int error = errno;
    if (QFileInfo(carpeta).isDir()) return true;  // another run made it meanwhile
    if (!Actual().avisadaCarpeta) {
        Actual().avisadaCarpeta = true;
        std::fprintf(stderr,
                     "veklumar: no se puede crear la carpeta del registro %s (%s); las líneas del "
                     "registro van solo a la salida de errores\n",
                     QDir::toNativeSeparators(carpeta).toLocal8Bit().constData(),
                     std::strerror(error));
        std::fflush(stderr);
    }
    return false;
}

void Anota(TipoLinea tipo, const QString& texto) {
    // The program's own lines carry values from outside (a path of
    // PATH_CONNECT, a database's message): a CR LF among them would end the
    // line and let the value forge the next one. A lone line feed is joined
    // by the log itself.
    const QString linea = QString(texto).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    RegistroVolcado registro;
    if (PreparaCarpetaLog())
        registro.RutaLog = RutaLogDelDia(QDir::currentPath(), QDate::currentDate());
    else
        std::fprintf(stderr, "%s\n", RegistroVolcado::ConSello(linea).toUtf8().constData());
    registro.Registra(tipo, linea);
}

QString SignificadoEstado(int estado) {
    switch (estado) {
        case kSalidaCorrecta:
            return QStringLiteral("terminada");
        case kSalidaFallo:
            return QStringLiteral("fallo de arranque, de datos o de configuración");
        case kSalidaLineaIncorrecta:
            return QStringLiteral("línea de órdenes incorrecta");
        case kSalidaConErrores:
            return QStringLiteral("terminada con fallos");
        case kSalidaNoEjecutado:
            return QStringLiteral("la tienda no se alcanzó o no confirmó; reintentar");
        case kSalidaEmpresaOcupada:
            return QStringLiteral("otra ejecución de la empresa en curso");
    }
    return QStringLiteral("desconocido");
}

QString LineaCierre(const QString& empresa, const QString& funcion, int estado, int lineasError) {
    // The count's words avoid the word of the lines it counts, so that
    // looking for error lines never finds this one.
    return QStringLiteral("FIN DE LA EJECUCIÓN: empresa %1, %2, estado %3 (%4), %5 %6")
        .arg(empresa.isEmpty() ? QStringLiteral("(ninguna)") : empresa, funcion)
        .arg(estado)
        .arg(SignificadoEstado(estado))
        .arg(lineasError)
        .arg(lineasError == 1 ? QStringLiteral("fallo anotado")
                              : QStringLiteral("fallos anotados"));
}

void PonEmpresa(const QString& empresa) { Actual().empresa = empresa; }
void PonFuncion(const QString& funcion) { Actual().funcion = funcion; }

void Cierra(int estado) {
    Estado& e = Actual();
    if (e.cerrada) return;
    if (e.funcion.isEmpty() && estado == kSalidaCorrecta) return;
    e.cerrada = true;
    const int errores = RegistroVolcado::LineasErrorProceso();
    Anota(TipoLinea::Estado,
          LineaCierre(e.empresa,
                      e.funcion.isEmpty() ? QStringLiteral("ventana principal") : e.funcion, estado,
                      errores));
}

void CierraVentana(const QString& funcion, int estado, int erroresAntes) {
    Anota(TipoLinea::Estado, LineaCierre(Actual().empresa, funcion, estado,
                                         RegistroVolcado::LineasErrorProceso() - erroresAntes));
}

}  // namespace ejecucion
