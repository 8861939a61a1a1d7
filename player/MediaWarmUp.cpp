/*
 * Loads GStreamer elements on a thread the constructor starts and the destructor joins, as
 * destroying a joinable std::thread would end the program.
 */
#include "MediaWarmUp.h"

#include <gst/gst.h>

MediaWarmUp::MediaWarmUp()
    : loader_([] {
          gst_init(nullptr, nullptr);
          for (const char* name : {"souphttpsrc", "qtdemux", "avdec_h264", "aacparse", "avdec_aac"}) {
              GstElementFactory* factory = gst_element_factory_find(name);
              if (!factory) continue;
              // Loading returns a reference of its own, released separately from the factory's.
              if (GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
                  gst_object_unref(loaded);
              gst_object_unref(factory);
          }
      }) {}

MediaWarmUp::~MediaWarmUp() {
    loader_.join();
}
