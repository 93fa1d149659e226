#include "src/Platform/Rtl/CurlLibrary.h"

#include "src/Platform/Rtl/LazyLibrary.h"

const TCurlApi* CurlLibrary()
{
    static const TCurlApi* const api = []() -> const TCurlApi* {
        TLazyLibrary lib("libcurl.so.4");
        if (!lib.Loaded())
            return nullptr;
        static TCurlApi a;
        lib.Take(a.global_init, "curl_global_init");
        lib.Take(a.easy_init, "curl_easy_init");
        lib.Take(a.easy_setopt, "curl_easy_setopt");
        lib.Take(a.easy_perform, "curl_easy_perform");
        lib.Take(a.easy_getinfo, "curl_easy_getinfo");
        lib.Take(a.easy_cleanup, "curl_easy_cleanup");
        lib.Take(a.easy_strerror, "curl_easy_strerror");
        lib.Take(a.multi_init, "curl_multi_init");
        lib.Take(a.multi_add_handle, "curl_multi_add_handle");
        lib.Take(a.multi_remove_handle, "curl_multi_remove_handle");
        lib.Take(a.multi_perform, "curl_multi_perform");
        lib.Take(a.multi_info_read, "curl_multi_info_read");
        lib.Take(a.multi_poll, "curl_multi_poll");
        lib.Take(a.multi_cleanup, "curl_multi_cleanup");
        lib.Take(a.slist_append, "curl_slist_append");
        lib.Take(a.slist_free_all, "curl_slist_free_all");
        lib.Take(a.mime_init, "curl_mime_init");
        lib.Take(a.mime_addpart, "curl_mime_addpart");
        lib.Take(a.mime_data, "curl_mime_data");
        lib.Take(a.mime_filedata, "curl_mime_filedata");
        lib.Take(a.mime_filename, "curl_mime_filename");
        lib.Take(a.mime_type, "curl_mime_type");
        lib.Take(a.mime_encoder, "curl_mime_encoder");
        lib.Take(a.mime_free, "curl_mime_free");
        if (!lib.Complete() || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &a;
    }();
    return api;
}
