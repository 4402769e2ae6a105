#pragma once

#include <functional>
#include <string>

// The name that marks a running copy of this program: the lower-case MD5 of the GBK bytes of
// a fixed phrase, the same in every copy.
std::string defaultInstanceName();

struct SingleInstanceOptions {
    std::string name;                  // empty: defaultInstanceName()
    std::function<void()> onDuplicate; // called before a duplicate ends
};

// Returns only in the first running copy. A later copy runs onDuplicate, if given, and ends
// with exit code 0 before it shows anything; the running copy is left alone.
void ensureSingleInstance(const SingleInstanceOptions& options = {});
