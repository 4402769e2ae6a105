/*
 * Lets only the first copy run: a copy that cannot take the instance lock under the shared name
 * runs its callback and exits with code 0.
 */
#include "app/single_instance.h"

#include "platform/charset.h"
#include "platform/instance_lock.h"
#include "platform/md5.h"

#include <cstdlib>

std::string defaultInstanceName() {
    return Md5Hex(utf8ToGbk("你懒得输入，我就写死，略略"));
}

void ensureSingleInstance(const SingleInstanceOptions& options) {
    std::string name = options.name.empty() ? defaultInstanceName() : options.name;
    if (acquireInstanceLock(name)) {
        return;
    }
    if (options.onDuplicate) {
        options.onDuplicate();
    }
    std::exit(0);
}
