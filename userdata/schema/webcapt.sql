-- Page-text database: a page's title, address and whole text. A page may be captured again
-- later, so addresses may repeat. Empty and missing values are allowed.
CREATE TABLE tURL (
    Title VARCHAR(255) COLLATE NOCASE CHECK (length(Title) <= 255),
    URL VARCHAR(255) CHECK (length(URL) <= 255),
    Text LONGTEXT
);

-- Search index of Text: trigrams of the text, kept true by triggers for every writer. It only
-- names the rows that hold every trigram of a search; the search pattern decides each one.
CREATE VIRTUAL TABLE "tURL_Text_fts" USING fts5("Text", content='tURL', content_rowid='rowid',
    tokenize='trigram', detail='none', columnsize=0);
CREATE TRIGGER "tURL_Text_fts_insert" AFTER INSERT ON "tURL" BEGIN
    INSERT INTO "tURL_Text_fts"(rowid, "Text") VALUES (new.rowid, new."Text");
END;
CREATE TRIGGER "tURL_Text_fts_delete" AFTER DELETE ON "tURL" BEGIN
    INSERT INTO "tURL_Text_fts"("tURL_Text_fts", rowid, "Text") VALUES ('delete', old.rowid, old."Text");
END;
CREATE TRIGGER "tURL_Text_fts_update" AFTER UPDATE ON "tURL" BEGIN
    INSERT INTO "tURL_Text_fts"("tURL_Text_fts", rowid, "Text") VALUES ('delete', old.rowid, old."Text");
    INSERT INTO "tURL_Text_fts"(rowid, "Text") VALUES (new.rowid, new."Text");
END;
