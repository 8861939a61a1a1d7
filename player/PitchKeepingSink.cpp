#include "PitchKeepingSink.h"

#include <gst/gst.h>

#include <array>

namespace {

constexpr const char* sinkName = "qvlpitchkeepingsink";

struct PitchKeepingSink {
    GstBin parent;
    GstElement* sink; // owned by the bin
};
struct PitchKeepingSinkClass {
    GstBinClass parentClass;
    // The machine's sink this one stands in for under its own name; 0 for the automatic one.
    GType wrapped;
};

enum Property { DeviceProperty = 1 };

GstStaticPadTemplate sinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));

// The sinks the media framework asks for by name, for a chosen sound device, rather than through the
// automatic sink. Each is taken over under its own name, so that a device sink keeps the pitch too.
constexpr std::array deviceSinkNames = {"pulsesink"};

GType automaticType = 0;
GType deviceTypes[deviceSinkNames.size()] = {};
GType originalTypes[deviceSinkNames.size()] = {}; // what each of deviceTypes stands in for

bool isOurs(GType type) {
    if (type == automaticType) return true;
    for (GType each : deviceTypes)
        if (each != 0 && type == each) return true;
    return false;
}

GType wrappedBy(GType type) {
    for (std::size_t index = 0; index < deviceSinkNames.size(); ++index)
        if (deviceTypes[index] == type) return originalTypes[index];
    return 0;
}

// Opens in READY, or is dropped.
GstElement* opened(GstElement* candidate) {
    if (!candidate) return nullptr;
    gst_object_ref_sink(candidate);
    const bool opens = gst_element_set_state(candidate, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    gst_element_set_state(candidate, GST_STATE_NULL);
    if (opens) return candidate;
    gst_object_unref(candidate);
    return nullptr;
}

GstElement* makeWrapped(GType type) {
    return GST_ELEMENT(g_object_new(type, nullptr));
}

// The best ranked audio sink of the machine that opens, as the automatic sink would pick it, but never one of
// these; a clock-bound fake sink when none opens, so that playback still runs.
GstElement* machineSink() {
    GList* factories = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
    factories = g_list_sort(factories, gst_plugin_feature_rank_compare_func);
    GstElement* chosen = nullptr;
    for (GList* item = factories; item && !chosen; item = item->next) {
        auto* factory = GST_ELEMENT_FACTORY(item->data);
        const GType type = gst_element_factory_get_element_type(factory);
        if (type == automaticType) continue;
        chosen = opened(isOurs(type) ? makeWrapped(wrappedBy(type))
                                     : gst_element_factory_create(factory, nullptr));
    }
    gst_plugin_feature_list_free(factories);
    if (!chosen) {
        chosen = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("fakesink", nullptr)));
        g_object_set(chosen, "sync", TRUE, nullptr);
    }
    return chosen;
}

bool hasDevice(const PitchKeepingSink* self) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(self->sink), "device") != nullptr;
}

void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    auto* self = reinterpret_cast<PitchKeepingSink*>(object);
    if (id != DeviceProperty)
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    else if (hasDevice(self))
        g_object_set_property(G_OBJECT(self->sink), "device", value);
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
    auto* self = reinterpret_cast<PitchKeepingSink*>(object);
    if (id != DeviceProperty)
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    else if (hasDevice(self))
        g_object_get_property(G_OBJECT(self->sink), "device", value);
}

void classInit(gpointer type, gpointer wrapped) {
    auto* object = G_OBJECT_CLASS(type);
    object->set_property = setProperty;
    object->get_property = getProperty;
    // The media framework names the sound device it chose through this.
    g_object_class_install_property(
        object, DeviceProperty,
        g_param_spec_string("device", "Device", "The sound device, for sinks that have one", nullptr,
                            static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    auto* element = GST_ELEMENT_CLASS(type);
    gst_element_class_add_static_pad_template(element, &sinkTemplate);
    gst_element_class_set_static_metadata(element, "Pitch-keeping audio sink", "Sink/Audio",
                                          "Plays audio at any speed at its own pitch", "Quorvel");
    static_cast<PitchKeepingSinkClass*>(type)->wrapped = static_cast<GType>(reinterpret_cast<gsize>(wrapped));
}

void instanceInit(GTypeInstance* instance, gpointer type) {
    auto* self = reinterpret_cast<PitchKeepingSink*>(instance);
    const GType wrapped = static_cast<PitchKeepingSinkClass*>(type)->wrapped;
    GstElement* tempo = gst_element_factory_make("scaletempo", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    self->sink = wrapped ? GST_ELEMENT(gst_object_ref_sink(makeWrapped(wrapped))) : machineSink();
    gst_bin_add_many(GST_BIN(self), tempo, convert, resample, self->sink, nullptr);
    gst_object_unref(self->sink); // the bin holds it now
    gst_element_link_many(tempo, convert, resample, self->sink, nullptr);
    GstPad* target = gst_element_get_static_pad(tempo, "sink");
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new_from_template(
                                               "sink", target, gst_static_pad_template_get(&sinkTemplate)));
    gst_object_unref(target);
    GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_SINK);
}

GType registerType(const char* typeName, GType wrapped) {
    GTypeInfo info{};
    info.class_size = sizeof(PitchKeepingSinkClass);
    info.class_init = classInit;
    info.class_data = reinterpret_cast<gconstpointer>(static_cast<gsize>(wrapped));
    info.instance_size = sizeof(PitchKeepingSink);
    info.instance_init = instanceInit;
    return g_type_register_static(GST_TYPE_BIN, typeName, &info, GTypeFlags{});
}

// The factory keeps its name and rank; what it makes becomes the wrapper around what it made before.
void takeOver(std::size_t index) {
    GstElementFactory* factory = gst_element_factory_find(deviceSinkNames[index]);
    if (!factory) return;
    auto* loaded = GST_ELEMENT_FACTORY(gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)));
    gst_object_unref(factory);
    if (!loaded) return;
    const GType original = gst_element_factory_get_element_type(loaded);
    const guint rank = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(loaded));
    gst_object_unref(loaded);
    if (original == 0 || isOurs(original)) return;
    gchar* typeName = g_strdup_printf("QvlPitchKeeping_%s", deviceSinkNames[index]);
    originalTypes[index] = original;
    deviceTypes[index] = registerType(typeName, original);
    g_free(typeName);
    gst_element_register(nullptr, deviceSinkNames[index], rank, deviceTypes[index]);
}

} // namespace

bool registerPitchKeepingSink() {
    gst_init(nullptr, nullptr);
    GstElementFactory* tempo = gst_element_factory_find("scaletempo");
    if (!tempo) return false;
    gst_object_unref(tempo);
    if (automaticType != 0) return true;
    automaticType = registerType("QvlPitchKeepingSink", 0);
    for (std::size_t index = 0; index < deviceSinkNames.size(); ++index)
        takeOver(index);
    return gst_element_register(nullptr, sinkName, GST_RANK_PRIMARY + 100, automaticType);
}
