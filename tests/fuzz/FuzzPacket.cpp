// Any body a service can send: reading it either fails cleanly or yields a dataset that can be walked.
#include "core/AnswerDataset.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AnswerDataset dataset;
    try {
        dataset.Load(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const PacketError&) {
        if (dataset.Active()) __builtin_trap();
        return 0;
    }
    ReadAnswer([&] {
        for (dataset.First(); !dataset.Eof(); dataset.Next())
            for (const auto& name : dataset.FieldNames()) {
                auto field = dataset.FieldByName(name);
                field.AsString();
                ReadAnswer([&] { field.AsInteger(); });
                ReadAnswer([&] { field.AsDate(); });
            }
    });
    return 0;
}
