/*
 * Defines and registers a GStreamer bin that acts as one audio sink. Sound enters through its
 * ghost pad, passes scaletempo, which undoes the pitch change of a different speed, and is
 * converted to a format the machine's real sink accepts.
 */
#include "PitchKeepingSink.h"

#include <gst/gst.h>

namespace {

constexpr const char* sinkName = "qvlpitchkeepingsink";

// GObject's C-style inheritance needs the parent as the first member, here and in the class
// struct.
struct PitchKeepingSink {
    GstBin parent;
};
struct PitchKeepingSinkClass {
    GstBinClass parentClass;
};

GstStaticPadTemplate sinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));

// The best ranked audio sink of the machine that opens, as the automatic sink would pick it, but never this
// one; a clock-bound fake sink when none opens, so that playback still runs.
GstElement* machineSink() {
    GList* factories = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
    factories = g_list_sort(factories, gst_plugin_feature_rank_compare_func);
    GstElement* chosen = nullptr;
    for (GList* item = factories; item && !chosen; item = item->next) {
        auto* factory = GST_ELEMENT_FACTORY(item->data);
        // Creating this element would run its own init, which calls this function again without
        // end.
        if (g_str_equal(GST_OBJECT_NAME(factory), sinkName)) continue;
        GstElement* candidate = gst_element_factory_create(factory, nullptr);
        if (!candidate) continue;
        // Going to READY makes a sink open its device, which shows whether it works. It returns to
        // NULL to release the device, and an element must be in NULL before its last reference
        // goes.
        if (gst_element_set_state(candidate, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
            gst_element_set_state(candidate, GST_STATE_NULL);
            chosen = candidate;
        } else {
            gst_element_set_state(candidate, GST_STATE_NULL);
            gst_object_unref(candidate);
        }
    }
    gst_plugin_feature_list_free(factories);
    if (!chosen) {
        chosen = gst_element_factory_make("fakesink", nullptr);
        // A fakesink does not wait for the clock by default and would swallow the sound as fast as
        // it arrives.
        g_object_set(chosen, "sync", TRUE, nullptr);
    }
    return chosen;
}

// Generates pitch_keeping_sink_get_type and ties in the two init functions below by their names.
G_DEFINE_TYPE(PitchKeepingSink, pitch_keeping_sink, GST_TYPE_BIN)

void pitch_keeping_sink_class_init(PitchKeepingSinkClass* type) {
    auto* element = GST_ELEMENT_CLASS(type);
    gst_element_class_add_static_pad_template(element, &sinkTemplate);
    gst_element_class_set_static_metadata(element, "Pitch-keeping audio sink", "Sink/Audio",
                                          "Plays audio at any speed at its own pitch", "Quorvel");
}

void pitch_keeping_sink_init(PitchKeepingSink* self) {
    GstElement* tempo = gst_element_factory_make("scaletempo", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = machineSink();
    gst_bin_add_many(GST_BIN(self), tempo, convert, resample, sink, nullptr);
    gst_element_link_many(tempo, convert, resample, sink, nullptr);
    // The bin's own pad forwards to the input of scaletempo, the first element in the chain. The
    // lookup returns a reference, which is released below.
    GstPad* target = gst_element_get_static_pad(tempo, "sink");
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new_from_template(
                                               "sink", target, gst_static_pad_template_get(&sinkTemplate)));
    gst_object_unref(target);
    GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_SINK);
}

} // namespace

bool registerPitchKeepingSink() {
    gst_init(nullptr, nullptr);
    GstElementFactory* tempo = gst_element_factory_find("scaletempo");
    // Without scaletempo nothing is registered, and the caller gets false.
    if (!tempo) return false;
    gst_object_unref(tempo);
    // A rank above primary puts this sink ahead of ordinary ones when a player picks by rank.
    return gst_element_register(nullptr, sinkName, GST_RANK_PRIMARY + 100, pitch_keeping_sink_get_type());
}
