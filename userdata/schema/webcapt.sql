-- Page-text database: a page's title, address and whole text. A page may be captured again
-- later, so addresses may repeat. Empty and missing values are allowed.
CREATE TABLE tURL (
    Title VARCHAR(255) COLLATE NOCASE CHECK (length(Title) <= 255),
    URL VARCHAR(255) CHECK (length(URL) <= 255),
    Text LONGTEXT
);
