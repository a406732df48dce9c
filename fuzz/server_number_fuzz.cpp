// The server number read from a game address the platform's page chose.
// Fields: address, game code.
#include "fuzz_input.h"

#include "game/server_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString address = input.takeText();
    const QString gameCode = input.takeText();
    const std::optional<QString> number = serverNumberFromAddress(address, gameCode);
    if (number) {
        FUZZ_CHECK(!number->isEmpty() && !number->contains(u'/'), *number);
        FUZZ_CHECK(leadingNumberIsPositive(*number), *number);
    }
    return 0;
}
