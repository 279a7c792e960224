// Discount vouchers: every usable ERP voucher (state '1', for no customer, not
// yet used on a delivery note) that the shop has no cart rule for becomes one,
// with its language rows. The shop's code check is what keeps a voucher from
// being sent twice. One batch.

#include <QDate>
#include <cmath>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"
#include "sync/RegistroVolcado.h"

namespace {

// The shop's date columns take no Null: a voucher without a start is valid
// from today, one without an end never expires.
ValorTienda Fecha(const QVariant& v, const QDate& siFalta) {
    const QVariant f = QuitaNulo(v);
    return ValorTienda::Fecha(EsVacio(f) ? QVariant(siFalta) : f);
}

// A number field checked by CampoNoNumerico, or `siFalta` when it is empty.
ValorTienda Numero(const QVariant& v, qint32 siFalta) {
    const QVariant n = QuitaNulo(v);
    return EsVacio(n) ? ValorTienda(siFalta) : ValorTienda::NumeroEnTexto(TextoValor(n));
}

// A number field of the ERP that holds something else (text in a column the
// ERP does not type strictly) must never reach a statement: the text would
// run as SQL on the shop.
bool EsNumeroOVacio(const QVariant& v) {
    const QVariant n = QuitaNulo(v);
    if (EsVacio(n)) return true;
    bool ok = false;
    const double d = n.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d);
}

// The first number field of the voucher that is not a number, or empty.
QString CampoNoNumerico(db::Recordset& rs) {
    for (const char* campo : {"Valor", "nusos"})
        if (!EsNumeroOVacio(rs.Value(QLatin1String(campo)))) return QLatin1String(campo);
    return QString();
}

// The voucher's texts as the shop will keep them, warned about when they change.
void AvisaTextosVale(RegistroVolcado& registro, db::Recordset& rs) {
    const QString codigo = TextoValor(QuitaNulo(rs.Value(QStringLiteral("CodVale"))));
    const QString quien = QStringLiteral("Vale descuento ") + codigo;
    registro.AvisaTexto(quien, QStringLiteral("ps_cart_rule.code"), codigo);
    const QString desc = TextoValor(QuitaNulo(rs.Value(QStringLiteral("Descripcion"))));
    registro.AvisaTexto(quien, QStringLiteral("ps_cart_rule_lang.name"), desc);
}

void EscribeVale(const QString& f, db::Recordset& rs, qint32 id) {
    const QString tipo = TextoValor(QuitaNulo(rs.Value(QStringLiteral("TIPODTO"))));
    const ValorTienda valor = Numero(rs.Value(QStringLiteral("Valor")), 0);
    const ValorTienda desc =
        ValorTienda::Texto(TextoValor(QuitaNulo(rs.Value(QStringLiteral("Descripcion")))));
    const ValorTienda hoy = ValorTienda::Fecha(QDate::currentDate());
    const bool porcentaje = tipo == QLatin1String("D");
    const bool importe = tipo == QLatin1String("I");
    const ValorTienda cero(0), uno(1);
    const FilaTienda fila =
        FilaTienda(QStringLiteral("ps_cart_rule"))
            .Con(QStringLiteral("id_cart_rule"), id)
            .Con(QStringLiteral("id_customer"), cero)
            .Con(QStringLiteral("date_from"),
                 Fecha(rs.Value(QStringLiteral("fechadesde")), QDate::currentDate()))
            .Con(QStringLiteral("date_to"),
                 Fecha(rs.Value(QStringLiteral("fechahasta")), QDate(2099, 12, 31)))
            .Con(QStringLiteral("description"), desc)
            // A voucher whose number of uses is not set can be used once.
            .Con(QStringLiteral("quantity"), Numero(rs.Value(QStringLiteral("nusos")), 1))
            .Con(QStringLiteral("quantity_per_user"), uno)
            .Con(QStringLiteral("priority"), uno)
            .Con(QStringLiteral("partial_use"), uno)
            .Con(QStringLiteral("code"),
                 ValorTienda::Texto(TextoValor(QuitaNulo(rs.Value(QStringLiteral("CodVale"))))))
            .Con(QStringLiteral("minimum_amount"), porcentaje ? cero : valor)
            .Con(QStringLiteral("minimum_amount_tax"), uno)
            .Con(QStringLiteral("minimum_amount_currency"), uno)
            .Con(QStringLiteral("minimum_amount_shipping"), cero)
            .Con(QStringLiteral("country_restriction"), cero)
            .Con(QStringLiteral("carrier_restriction"), cero)
            .Con(QStringLiteral("group_restriction"), cero)
            .Con(QStringLiteral("cart_rule_restriction"), cero)
            .Con(QStringLiteral("product_restriction"), cero)
            .Con(QStringLiteral("shop_restriction"), cero)
            .Con(QStringLiteral("free_shipping"), cero)
            .Con(QStringLiteral("reduction_percent"), porcentaje ? valor : cero)
            .Con(QStringLiteral("reduction_amount"), importe ? valor : cero)
            .Con(QStringLiteral("reduction_tax"), uno)
            .Con(QStringLiteral("reduction_currency"), uno)
            .Con(QStringLiteral("reduction_product"), cero)
            .Con(QStringLiteral("gift_product"), cero)
            .Con(QStringLiteral("gift_product_attribute"), cero)
            .Con(QStringLiteral("highlight"), cero)
            .Con(QStringLiteral("active"), uno)
            .Con(QStringLiteral("date_add"), hoy)
            .Con(QStringLiteral("date_upd"), hoy);
    // This row's fixed spacing: the table against "(" and a blank after each
    // comma of its columns.
    EscribeSQL(f, QStringLiteral("T"),
               fila.Insercion({QString(), QStringLiteral(", ")}) + QStringLiteral("||"));
    for (qint16 idioma : gIdiomas)
        EscribeSQL(f, QStringLiteral("T"),
                   FilaTienda(QStringLiteral("ps_cart_rule_lang"))
                           .Con(QStringLiteral("id_cart_rule"), id)
                           .Con(QStringLiteral("ID_LANG"), idioma)
                           .Con(QStringLiteral("NAME"), desc)
                           .Insercion() +
                       QStringLiteral("||"));
}

qint32 UltimoIdValeTienda() {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT max(id_cart_rule) as numvale FROM ps_cart_rule"), gConexionTienda);
    const qint32 n = rs->Eof() ? 0 : static_cast<qint32>(ValorNumerico(QuitaNulo(rs->Value(0))));
    return n == 0 ? 1 : n;
}

bool ExisteEnTienda(const QString& codigo) {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT id_cart_rule FROM ps_cart_rule WHERE code=") + LiteralMySQL(codigo),
        gConexionTienda);
    return !rs->Eof();
}

}  // namespace

ResultadoRemoto SincronizaValesDescuento(EstadoVolcado& v) {
    v.Log(QStringLiteral("PREPARANDO CARGA DE VALES DE DESCUENTO"));
    qint32 contador = UltimoIdValeTienda();
    auto vales = AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM VALESDTO WHERE ESTADO='1' AND "
                       "not exists(SELECT 'C' FROM D_ALBCLI WHERE "
                       "D_ALBCLI.CODARTICULO=VALESDTO.CODARTICULOVALE "
                       "AND D_ALBCLI.NSERIE=VALESDTO.CODVALE) AND CODCLIENTE IS NULL"),
        gConexionLocal);
    if (vales->Eof()) return ResultadoRemoto::Ejecutado;
    bool omitidos = false;
    for (; !vales->Eof(); vales->MoveNext()) {
        const QString codigo = TextoValor(QuitaNulo(vales->Value(QStringLiteral("CodVale"))));
        if (ExisteEnTienda(codigo)) {
            v.Log(QStringLiteral("Preparando Vale Descuento ") + codigo +
                  QStringLiteral(". Ya existe en la web."));
            continue;
        }
        const QString campo = CampoNoNumerico(*vales);
        if (!campo.isEmpty()) {
            v.Log(TipoLinea::Error, QStringLiteral("ERROR: el vale ") + codigo +
                                        QStringLiteral(" no se envía: su campo ") + campo +
                                        QStringLiteral(" no es un número (") +
                                        TextoValor(QuitaNulo(vales->Value(campo))) +
                                        QStringLiteral(")"));
            omitidos = true;
            continue;
        }
        ++contador;
        v.Log(QStringLiteral("Preparando Vale Descuento ") + codigo +
              QStringLiteral(". Añadiendo"));
        AvisaTextosVale(v.Servicios.Registro, *vales);
        EscribeVale(v.RutaSentencias, *vales, contador);
    }
    const ResultadoRemoto r =
        EnviaLote(v, QStringLiteral("SINCRONIZANDO NUEVOS VALES DE DESCUENTO"));
    // A voucher left out never reaches the shop until somebody mends it.
    return omitidos ? PeorResultado(r, ResultadoRemoto::ConErrores) : r;
}
